#pragma once
// A folder of this machine as an image's tree, its files as the content source, and a file as the
// output: what the native tests and the benchmark write images of.
#include "isoimage/Writer.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace posixfolder {

class FolderSource : public isoimage::ContentSource {
public:
    // Walks `folder`: every file and folder, in name order; a name starting with a dot is hidden, as
    // Wine shows it. Throws Failure naming an entry whose name is not UTF-8.
    explicit FolderSource(const std::string& folder);
    const isoimage::Tree& Tree() const { return tree_; }
    std::unique_ptr<isoimage::Content> Open(std::uint64_t content) override;

private:
    void Walk(const std::string& folder, std::size_t entry);

    std::string root_;
    isoimage::Tree tree_;
};

class FileOutput : public isoimage::ImageOutput {
public:
    explicit FileOutput(const std::string& path);
    ~FileOutput() override;
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;
    void Write(const std::byte* bytes, std::size_t count) override;
    // Keeps the file; without it the file is removed when the output goes.
    void Keep() { kept_ = true; }

private:
    std::string path_;
    int fd_;
    bool kept_ = false;
};

// The image of `folder` at `iso`, dated `created`, with a UDF tree when `udf` asks or a file needs it;
// the bytes written, or nothing when stopped. A failure leaves no image.
std::optional<std::uint64_t> WriteFolderImage(const std::string& folder, const std::string& iso,
                                              std::u16string_view title, isoimage::Timestamp created = 0,
                                              isoimage::Watch* watch = nullptr, bool udf = false);

// `utf8` as UTF-16; nothing when it is not well-formed UTF-8.
std::optional<std::u16string> Utf16(std::string_view utf8);

} // namespace posixfolder
