/*
 * Reads a whole file through the system layer, keeping a file that is absent (an empty result)
 * apart from one that is there but unreadable (an exception).
 */
#include "base/WholeFile.h"

#include "base/WholeFileNative.h"

namespace wholefile {

using namespace native;

ReadFailure::ReadFailure(const std::wstring& file) : Failure(L"Unable to read " + file) {}

std::optional<std::string> Read(const std::wstring& file) {
    const std::optional<NativePath> path = ToNative(file);
    // A path that cannot be converted is reported as unreadable, not as absent.
    if (!path)
        throw ReadFailure(file);
    File in;
    switch (OpenToRead(*path, in)) {
    case Opened::Missing:
        return std::nullopt;
    case Opened::Refused:
        throw ReadFailure(file);
    case Opened::Yes:
        break;
    }
    std::string bytes;
    if (!in.ReadAll(bytes))
        throw ReadFailure(file);
    return bytes;
}

} // namespace wholefile
