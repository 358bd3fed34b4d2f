#pragma once
// Paths in the form the platform takes without a length limit ("\\?\C:\..."). That form is used
// as it stands, so a root is normalised once and names are then appended exactly as listed.
#include <string>
#include <string_view>

namespace foldertree {

// The long form of a path a caller gave: made absolute, separators collapsed, "." and ".." resolved,
// no trailing backslash except after a drive. A path already in long form is kept as it is.
std::wstring PlatformPath(std::wstring_view path);

// `folder` (in long form), a backslash and `name`.
std::wstring JoinName(std::wstring_view folder, std::wstring_view name);

// True when `path` (in long form) names an existing folder.
bool IsExistingFolder(const std::wstring& path);

// True when `inner` is `outer` or lies inside it (both in long form); letter case is ignored.
bool IsWithin(std::wstring_view inner, std::wstring_view outer);

} // namespace foldertree
