#include "base/PathText.h"

#include <cwctype>

namespace pathtext {

namespace {
std::size_t AfterLastSeparator(std::wstring_view path) {
    const auto pos = path.find_last_of(L"\\:");
    return pos == std::wstring_view::npos ? 0 : pos + 1;
}
} // namespace

std::wstring FileNamePart(std::wstring_view path) {
    return std::wstring(path.substr(AfterLastSeparator(path)));
}

std::wstring FolderPart(std::wstring_view path) {
    return std::wstring(path.substr(0, AfterLastSeparator(path)));
}

std::wstring WithTrailingBackslash(std::wstring_view folder) {
    std::wstring result(folder);
    if (result.empty() || result.back() != L'\\')
        result += L'\\';
    return result;
}

std::wstring ApplicationTitleFromPath(std::wstring_view executablePath) {
    std::wstring title = FileNamePart(executablePath);
    title = title.substr(0, title.find(L'.'));
    for (std::size_t i = 1; i < title.size(); ++i)
        title[i] = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(title[i])));
    return title;
}

} // namespace pathtext
