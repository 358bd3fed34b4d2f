#pragma once
// The ISO 9660 image, with a Joliet tree and, when asked or needed, a UDF tree, of a built disc folder.
#include "disc/Medium.h"
#include "disc/Project.h"
#include "disc/Work.h"

#include <cstdint>
#include <optional>
#include <string>

namespace disc {

struct ImageOptions {
    std::wstring label; // the volume label; empty: made from the menu title
    Medium medium = kDefaultMedium;
    // The volume's date in seconds since 1970 (UTC); none: now. Given, the same folder gives the same image.
    std::optional<std::int64_t> created;
    // A UDF tree beside the ISO 9660 and Joliet trees even when the project does not ask for one
    // (ReadProjectUdf) and no file of 4 GiB or more needs it.
    bool udf = false;
};

struct ImageResult {
    std::wstring path;
    std::uint64_t bytes = 0;
    bool fits = false; // whether it fits the medium of the options
    bool udf = false;  // whether it carries a UDF tree
};

// Writes the image of the project's folder as a build left it to `isoPath`, through a temporary file
// beside it that replaces `isoPath` only once the image is whole. Every file and folder goes in but the
// project's own medium file at the root, and `isoPath` and its temporary file when they lie inside. Reports
// bytes written to `monitor` and stops when it asks to. Throws Failure (Stopped when stopped) leaving neither
// a partial image nor the temporary file, and `isoPath` as it was.
ImageResult MakeImage(const Project& project, const std::wstring& isoPath, const ImageOptions& options,
                      Monitor* monitor = nullptr);

// The log lines of a written image: its path, its size, the medium it fits, and its UDF tree if any.
void LogImage(const ImageResult& result, const ImageOptions& options, Log& log);

} // namespace disc
