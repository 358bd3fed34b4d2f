#pragma once
// Image files of this machine: one read where the checker asks, so that an image of several gigabytes is
// checked without holding it in memory; the check of such a file against its folder; and an output
// that leaves holes for runs of zeros, so that such an image takes little disk.
#include "isoimage/tests/ImageChecker.h"
#include "isoimage/tests/KnownFaults.h"
#include "isoimage/tests/PosixFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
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

class SparseFileOutput : public isoimage::ImageOutput {
public:
    explicit SparseFileOutput(const std::string& path)
        : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) {
        if (fd_ < 0)
            throw std::runtime_error("cannot create " + path);
    }
    ~SparseFileOutput() override {
        if (::ftruncate(fd_, static_cast<off_t>(at_)) != 0)
            std::perror("ftruncate");
        ::close(fd_);
    }
    SparseFileOutput(const SparseFileOutput&) = delete;
    SparseFileOutput& operator=(const SparseFileOutput&) = delete;

    void Write(const std::byte* bytes, std::size_t count) override {
        if (Zeros(bytes, count)) {
            at_ += count;
            return;
        }
        for (std::size_t done = 0; done < count;) {
            const ssize_t n = ::pwrite(fd_, bytes + done, count - done, static_cast<off_t>(at_));
            if (n <= 0)
                throw std::runtime_error("cannot write the image");
            done += static_cast<std::size_t>(n);
            at_ += static_cast<std::uint64_t>(n);
        }
    }

private:
    static bool Zeros(const std::byte* bytes, std::size_t count) {
        static const std::byte zeros[1 << 16] = {};
        for (std::size_t done = 0; done < count; done += sizeof zeros) {
            if (std::memcmp(bytes + done, zeros, std::min(sizeof zeros, count - done)) != 0)
                return false;
        }
        return true;
    }

    int fd_;
    std::uint64_t at_ = 0;
};
