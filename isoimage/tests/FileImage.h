#pragma once
// An image file of this machine read where the checker asks, so that an image of several gigabytes is
// checked without holding it in memory; and the check of such a file against its folder.
#include "isoimage/tests/ImageChecker.h"
#include "isoimage/tests/KnownFaults.h"
#include "isoimage/tests/PosixFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

class FileImage : public imagecheck::Image {
public:
    explicit FileImage(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY)) {
        struct stat s {};
        if (fd_ < 0 || ::fstat(fd_, &s) != 0)
            throw std::runtime_error("cannot open " + path);
        size_ = static_cast<std::uint64_t>(s.st_size);
    }
    ~FileImage() override { ::close(fd_); }
    FileImage(const FileImage&) = delete;
    FileImage& operator=(const FileImage&) = delete;

    std::uint64_t Size() const override { return size_; }
    void Read(std::uint64_t at, std::byte* into, std::size_t count) const override {
        while (count > 0) {
            const ssize_t n = ::pread(fd_, into, count, static_cast<off_t>(at));
            if (n <= 0)
                throw std::runtime_error("cannot read the image");
            into += n;
            at += static_cast<std::uint64_t>(n);
            count -= static_cast<std::size_t>(n);
        }
    }

private:
    int fd_;
    std::uint64_t size_ = 0;
};

// What the checker finds in the image file against the folder it was made of, but the known faults.
inline std::vector<imagecheck::Violation> CheckImageFile(const std::string& iso, const std::string& folder,
                                                         const imagecheck::KnownFaults& known) {
    posixfolder::FolderSource source(folder);
    const FileImage image(iso);
    return imagecheck::Unexpected(imagecheck::CheckImage(image, source.Tree(), source), known);
}
