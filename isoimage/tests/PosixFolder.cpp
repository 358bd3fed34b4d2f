#include "isoimage/tests/PosixFolder.h"

#include "menufile/Failure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace posixfolder {
namespace {

namespace fs = std::filesystem;

std::u16string Utf16(const std::string& utf8) {
    return fs::path(utf8).u16string();
}

isoimage::Timestamp ModifiedOf(const std::string& path) {
    struct stat s {};
    if (::stat(path.c_str(), &s) != 0)
        throw Failure(L"Cannot read " + isoimage::Wide(Utf16(path)));
    return s.st_mtime;
}

class FileContent : public isoimage::Content {
public:
    explicit FileContent(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY)) {
        if (fd_ < 0)
            throw Failure(L"Cannot open " + isoimage::Wide(Utf16(path)));
    }
    ~FileContent() override { ::close(fd_); }
    FileContent(const FileContent&) = delete;
    FileContent& operator=(const FileContent&) = delete;
    std::size_t Read(std::byte* into, std::size_t most) override {
        const ssize_t n = ::read(fd_, into, most);
        if (n < 0)
            throw Failure(L"Cannot read a file");
        return static_cast<std::size_t>(n);
    }

private:
    int fd_;
};

} // namespace

FolderSource::FolderSource(const std::string& folder) : tree_(Utf16(folder), ModifiedOf(folder)) {
    Walk(folder, isoimage::Tree::kRoot);
}

void FolderSource::Walk(const std::string& folder, std::size_t entry) {
    std::vector<fs::directory_entry> entries{fs::directory_iterator(folder), fs::directory_iterator()};
    std::sort(entries.begin(), entries.end());
    for (const fs::directory_entry& e : entries) {
        const std::string path = e.path().string();
        const std::u16string name = e.path().filename().u16string();
        if (e.is_directory()) {
            Walk(path, tree_.AddFolder(entry, name, ModifiedOf(path)));
        } else {
            tree_.AddFile(entry, name, e.file_size(), ModifiedOf(path), files_.size());
            files_.push_back(path);
        }
    }
}

std::unique_ptr<isoimage::Content> FolderSource::Open(std::uint64_t content) {
    return std::make_unique<FileContent>(files_.at(content));
}

FileOutput::FileOutput(const std::string& path)
    : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) {
    if (fd_ < 0)
        throw Failure(L"Cannot create " + isoimage::Wide(Utf16(path)));
}

FileOutput::~FileOutput() {
    ::close(fd_);
}

void FileOutput::Write(const std::byte* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t n = ::write(fd_, bytes, count);
        if (n < 0)
            throw Failure(L"Cannot write the image: " + isoimage::Wide(Utf16(std::strerror(errno))));
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
}

std::optional<std::uint64_t> WriteFolderImage(const std::string& folder, const std::string& iso,
                                              std::u16string_view title, isoimage::Timestamp created,
                                              isoimage::Watch* watch) {
    FolderSource source(folder);
    FileOutput output(iso);
    return isoimage::WriteImage(source.Tree(), {isoimage::LabelsFor(title), created}, source, output, watch);
}

} // namespace posixfolder
