/*
 * Turns a caller's path into the prefixed long form and answers questions about such paths, mostly
 * from their text alone. The prefix makes the platform take a path literally, so PlatformPath has
 * it normalised first, and JoinName can then append listed names unchanged. RequireExactSpelling
 * has to see the caller's own text before that conversion, which drops the dots and blanks it
 * looks for.
 */
#include "foldertree/LongPath.h"

#include "base/Failure.h"
#include "base/PathText.h"

#include <windows.h>

namespace foldertree {
namespace {

constexpr std::wstring_view longPrefix = L"\\\\?\\";
constexpr std::wstring_view devicePrefix = L"\\\\.\\";

// GetFullPathNameW returns the length without the terminator when the text fits, but the size
// including the terminator when it does not. A result below the buffer's size is therefore the
// final length, and any other is the size for the next try. Failure gives an empty string.
std::wstring FullPathName(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size =
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (size == 0) {
            return {};
        }
        if (size < full.size()) {
            full.resize(size);
            return full;
        }
        full.resize(size);
    }
}

bool IsDriveRoot(std::wstring_view longPath) {
    // "\\?\C:\"
    return longPath.size() == longPrefix.size() + 3 && longPath.substr(longPrefix.size() + 1) == L":\\";
}

} // namespace

std::wstring PlatformPath(std::wstring_view path) {
    if (path.starts_with(longPrefix) || path.starts_with(devicePrefix)) {
        return std::wstring(path);
    }
    // The platform's own normalisation, before the prefix switches it off: a root given with a
    // trailing backslash and then joined with another one names the same folders.
    std::wstring full = FullPathName(std::wstring(path));
    if (full.empty()) {
        return full;
    }
    std::wstring result;
    if (full.starts_with(L"\\\\")) {
        // A device name such as NUL comes back as "\\.\NUL", which must not get a second prefix.
        if (full.starts_with(devicePrefix) || full.starts_with(longPrefix)) {
            return full;
        }
        // "\\server\share\x" becomes "\\?\UNC\server\share\x".
        result = std::wstring(longPrefix) + L"UNC\\" + full.substr(2);
    } else {
        result = std::wstring(longPrefix) + full;
    }
    // "\\?\C:\a\" loses its last backslash; "\\?\C:\", exactly 4 + 3 characters, keeps it, as
    // without it the path would no longer name the root folder.
    if (result.size() > longPrefix.size() + 3 && result.back() == L'\\' && !IsDriveRoot(result)) {
        result.pop_back();
    }
    return result;
}

std::wstring JoinName(std::wstring_view folder, std::wstring_view name) {
    std::wstring joined;
    joined.reserve(folder.size() + 1 + name.size());
    joined.append(folder);
    // A drive's root already ends in a backslash, and behind the prefix a doubled one would not be
    // collapsed.
    if (joined.empty() || joined.back() != L'\\') {
        joined.push_back(L'\\');
    }
    joined.append(name);
    return joined;
}

std::wstring ParentOf(std::wstring_view path) {
    const pathtext::PathParts parts = pathtext::Split(path);
    // "\\?\C:\x" is the shortest path with a parent worth naming: the drive's root "\\?\C:\".
    if (parts.name.empty() || parts.folder.size() < longPrefix.size() + 3 || parts.folder.back() != L'\\') {
        return {};
    }
    return std::wstring(parts.parent);
}

std::wstring_view NameOf(std::wstring_view path) {
    return pathtext::Split(path).name;
}

void RequireExactSpelling(std::wstring_view path) {
    // A path in long form is taken as it is spelled.
    if (path.starts_with(longPrefix)) {
        return;
    }
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find_first_of(L"\\/", start);
        if (end == std::wstring_view::npos) {
            end = path.size();
        }
        // Empty names come from doubled separators. In "C:\a.\b" the names are "C:", "a." and "b",
        // and the second one raises.
        const std::wstring_view name = path.substr(start, end - start);
        if (!name.empty() && name != L"." && name != L".." && (name.back() == L'.' || name.back() == L' ')) {
            throw Failure(L"The path " + std::wstring(path) + L" cannot be used: the name \"" +
                          std::wstring(name) +
                          L"\" in it ends in a dot or a blank, which the system drops, so it would reach "
                          L"another folder");
        }
        start = end + 1;
    }
}

bool IsExistingFolder(const std::wstring& path) {
    if (path.empty()) {
        return false;
    }
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsWithin(std::wstring_view inner, std::wstring_view outer) {
    if (outer.empty() || inner.size() < outer.size()) {
        return false;
    }
    const auto same = [](std::wstring_view a, std::wstring_view b) {
        return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                    static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
    };
    if (!same(inner.substr(0, outer.size()), outer)) {
        return false;
    }
    // A shared beginning is not enough: "C:\ab" starts with "C:\a" but lies beside it, so a
    // backslash must follow unless `outer` ends in one. Equal lengths are settled first, which
    // keeps the index in range.
    return inner.size() == outer.size() || outer.back() == L'\\' || inner[outer.size()] == L'\\';
}

} // namespace foldertree
