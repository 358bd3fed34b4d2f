#pragma once
// One file's copy as the tree copy makes it: the platform's copy for small files, and for large ones a
// copy in pieces that tells how far it got and can be stopped in the middle.
#include "foldertree/General.h"

#include <cstdint>
#include <string>

namespace foldertree {

// Copies `source` over `target` (both in long form; a file there is replaced) with its bytes, attributes
// and last-write time. A file of `size` bytes or more than a few megabytes goes in pieces when there is a
// `progress`, which is told each piece (fileDone false) and asked whether to go on; `told` is what it was
// told. Returns 0, the platform's error, or kCopyStopped; after an error or a stop the half-made target
// is gone.
std::uint32_t CopyOneFile(const std::wstring& source, const std::wstring& target, std::uint64_t size,
                          const CopyProgress& progress, std::uint64_t& told);

} // namespace foldertree
