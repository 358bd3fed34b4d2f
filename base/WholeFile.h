#pragma once
// A small file read in one go and replaced in one go, so that no reader ever sees it half written.
//
// Paths are wide text as Windows takes them; elsewhere they reach the system as UTF-8.
#include "base/Failure.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wholefile {

// "Unable to read <path>".
class ReadFailure : public Failure {
public:
    explicit ReadFailure(const std::wstring& file);
};

// "Unable to write to <path>".
class WriteFailure : public Failure {
public:
    explicit WriteFailure(std::wstring file);
    const std::wstring& Path() const noexcept { return path_; }

private:
    std::wstring path_;
};

// The file's bytes; nullopt when nothing is there. Throws ReadFailure when something is there but
// cannot be read.
std::optional<std::string> Read(const std::wstring& file);

// Writes the bytes to a temporary file beside the target and renames it over the target. Throws
// WriteFailure, leaving the target as it was and no temporary file, when the folder is missing, the
// target is read-only or not a file, or the writing fails.
void Replace(const std::wstring& file, std::string_view bytes);

// The name of the temporary file Replace uses for the target.
std::wstring TemporaryPathFor(std::wstring_view file);

// For tests of what a failed Replace leaves: the next Replace writes the first `bytes` bytes of its
// temporary file and then fails there, as a full disk does.
void FailNextReplaceAfter(std::size_t bytes);

} // namespace wholefile
