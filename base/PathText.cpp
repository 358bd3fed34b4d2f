/*
 * Cuts path text at its last backslash or colon and derives the file name, folder and title from
 * that one cut. It looks only at the text, and a forward slash is an ordinary character of a name.
 */
#include "base/PathText.h"

#include <cwctype>

namespace pathtext {

PathParts Split(std::wstring_view path) {
    const std::size_t last = path.find_last_of(L"\\:");
    if (last == std::wstring_view::npos)
        return {{}, path, {}};
    const std::wstring_view folder = path.substr(0, last + 1);
    // Here the last backslash stays in the parent, because without it a root would change its
    // meaning: "C:\x" gives "C:\", while "C:\Art\x" gives "C:\Art". Testing last == 0 first keeps
    // last - 1 in range.
    const bool rootOwnsIt =
        path[last] != L'\\' || last == 0 || path[last - 1] == L'\\' || path[last - 1] == L':';
    return {folder, path.substr(last + 1), rootOwnsIt ? folder : folder.substr(0, last)};
}

std::wstring FileNamePart(std::wstring_view path) {
    return std::wstring(Split(path).name);
}

std::wstring FolderPart(std::wstring_view path) {
    return std::wstring(Split(path).folder);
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
