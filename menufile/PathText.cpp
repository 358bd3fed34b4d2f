/*
 * Splits paths after the last backslash or colon, so that FolderPart and FileNamePart joined give
 * back the whole path; a forward slash does not separate.
 */
#include "menufile/PathText.h"

namespace pathtext {

namespace {
std::size_t AfterLastSeparator(std::wstring_view path) {
    const auto pos = path.find_last_of(L"\\:");
    // "C:setup.exe" gives 2; a bare name gives 0, hence an empty folder part.
    return pos == std::wstring_view::npos ? 0 : pos + 1;
}
} // namespace

std::wstring FileNamePart(std::wstring_view path) { return std::wstring(path.substr(AfterLastSeparator(path))); }

std::wstring FolderPart(std::wstring_view path) { return std::wstring(path.substr(0, AfterLastSeparator(path))); }

std::wstring WithTrailingBackslash(std::wstring_view folder) {
    std::wstring result(folder);
    if (result.empty() || result.back() != L'\\')
        result += L'\\';
    return result;
}

} // namespace pathtext
