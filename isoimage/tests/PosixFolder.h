#pragma once
// A folder of this machine as an image's tree, its files as the content source, and a file as the
// output: what the native tests and the benchmark write images of.
#include "isoimage/Writer.h"

#include <string>
#include <vector>

namespace posixfolder {

class FolderSource : public isoimage::ContentSource {
public:
    // Walks `folder`: every file and folder, in name order.
    explicit FolderSource(const std::string& folder);
    const isoimage::Tree& Tree() const { return tree_; }
    std::unique_ptr<isoimage::Content> Open(std::uint64_t content) override;

private:
    void Walk(const std::string& folder, std::size_t entry);

    isoimage::Tree tree_;
    std::vector<std::string> files_;
};

class FileOutput : public isoimage::ImageOutput {
public:
    explicit FileOutput(const std::string& path);
    ~FileOutput() override;
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;
    void Write(const std::byte* bytes, std::size_t count) override;

private:
    int fd_;
};

// The image of `folder` at `iso`, dated `created`; the bytes written, or nothing when stopped.
std::optional<std::uint64_t> WriteFolderImage(const std::string& folder, const std::string& iso,
                                              std::u16string_view title, isoimage::Timestamp created = 0,
                                              isoimage::Watch* watch = nullptr);

} // namespace posixfolder
