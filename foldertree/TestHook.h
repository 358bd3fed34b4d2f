#pragma once
// Lets a test act where another program may at any time: between the walk of DeleteTree and its first
// deletion; and see each folder the platform is asked to list. The programs never set them.
#include <functional>
#include <string>

namespace foldertree {

void SetAfterDeleteWalk(std::function<void()> hook);

// Called with the folder (in long form) each time ReadFolder lists one.
void SetOnFolderRead(std::function<void(const std::wstring&)> hook);

} // namespace foldertree
