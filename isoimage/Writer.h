#pragma once
// Writes an ISO 9660 image with a Joliet tree of a Tree: the system area, the volume descriptors, the
// path tables and directories of both trees, then each file's bytes once (both trees point at them),
// then 150 sectors of zeros. With UDF (see Udf.h) its structures go in too, over the same file bytes.
// The bytes go from the ContentSource to the ImageOutput in bounded chunks, in the image's order.
#include "isoimage/Names.h"
#include "isoimage/Tree.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace isoimage {

// One file's bytes, read in order.
class Content {
public:
    virtual ~Content() = default;
    // Up to `most` bytes into `into`; 0 at the end. Throws Failure when the file cannot be read.
    virtual std::size_t Read(std::byte* into, std::size_t most) = 0;
};

class ContentSource {
public:
    virtual ~ContentSource() = default;
    // The bytes of the file with this content id. Throws Failure when it cannot be opened.
    virtual std::unique_ptr<Content> Open(std::uint64_t content) = 0;
};

class ImageOutput {
public:
    virtual ~ImageOutput() = default;
    // Throws Failure when the bytes cannot be written.
    virtual void Write(const std::byte* bytes, std::size_t count) = 0;
};

// Told how far the writing is; asked between two chunks whether to stop.
class Watch {
public:
    virtual ~Watch() = default;
    virtual void Progress(std::uint64_t bytesDone, std::uint64_t bytesTotal) {
        (void)bytesDone;
        (void)bytesTotal;
    }
    virtual bool StopRequested() { return false; }
};

struct VolumeInfo {
    VolumeLabels labels;
    Timestamp created = 0; // the volume's dates: given, so that the same tree gives the same image
    // A UDF tree beside the ISO 9660 ones; written in any case when a file needs it (4 GiB or more).
    bool udf = false;
};

// How large the image of `tree` is, in bytes, with a UDF tree when `udf` asks or a file needs it.
// Throws Failure naming the first entry the image cannot hold (see Limits.h).
std::uint64_t ImageBytes(const Tree& tree, bool udf = false);

// Whether the image of `tree` carries a UDF tree: when `udf` asks, or a file is 4 GiB or larger.
bool CarriesUdf(const Tree& tree, bool udf = false);

// Writes the image; returns the bytes written, or nothing when the watch asked to stop. Throws Failure
// naming the entry the image cannot hold or a file whose size changed meanwhile, or what the source or
// the output raised.
std::optional<std::uint64_t> WriteImage(const Tree& tree, const VolumeInfo& volume, ContentSource& source,
                                        ImageOutput& output, Watch* watch = nullptr);

// For the texts of failures: UTF-16 as the platform's wide string.
std::wstring Wide(std::u16string_view text);

} // namespace isoimage
