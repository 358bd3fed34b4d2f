#pragma once
// A small file read in one go and replaced in one go, so that no reader ever sees it half written.
#include "menufile/Failure.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace wholefile {

class ReadFailure : public Failure {
public:
    explicit ReadFailure(const std::filesystem::path& file);
};

// "Unable to write to <path>".
class WriteFailure : public Failure {
public:
    explicit WriteFailure(const std::filesystem::path& file);
    const std::filesystem::path& Path() const noexcept { return path_; }

private:
    std::filesystem::path path_;
};

// The path as the user reads it, whatever the platform's narrow encoding.
std::wstring DisplayPath(const std::filesystem::path& file);

// The file's bytes; nullopt when nothing is there. Throws ReadFailure when something is there but
// cannot be read.
std::optional<std::string> Read(const std::filesystem::path& file);

// Writes the bytes to a temporary file beside the target and renames it over the target. Throws
// WriteFailure, leaving the target as it was and no temporary file, when the folder is missing, the
// target is read-only or not a file, or the writing fails.
void Replace(const std::filesystem::path& file, std::string_view bytes);

// The name of the temporary file Replace uses for the target.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& file);

} // namespace wholefile
