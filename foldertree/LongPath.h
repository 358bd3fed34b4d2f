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

// The folder that holds `path` (in long form), a drive's root with its backslash; empty for a drive's root.
std::wstring ParentOf(std::wstring_view path);

// The last name of `path`.
std::wstring_view NameOf(std::wstring_view path);

// Raises Failure naming `path`, a path as a caller gave it, when one of its names ends in a dot or a
// blank: the platform drops those before the long form is made, so such a path would reach another
// folder than the one it spells. A path already in long form is taken as spelled.
void RequireExactSpelling(std::wstring_view path);

// True when `path` (in long form) names an existing folder.
bool IsExistingFolder(const std::wstring& path);

// True when `inner` is `outer` or lies inside it (both in long form); letter case is ignored.
bool IsWithin(std::wstring_view inner, std::wstring_view outer);

} // namespace foldertree
