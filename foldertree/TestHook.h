#pragma once
// Lets a test act where another program may at any time: between the walk of DeleteTree and its first
// deletion. The programs never set it.
#include <functional>

namespace foldertree {

void SetAfterDeleteWalk(std::function<void()> hook);

} // namespace foldertree
