#pragma once
// The system layer under WholeFile, shared by its reading and its writing side (WholeFile.cpp,
// WholeFileWrite.cpp): inline, so that a program that only reads carries none of the writing calls.
// The system calls stay in these files: the streams and std::filesystem would bring hundreds of kilobytes of
// locale code into every program that reads a menu.
#ifdef _WIN32
#include <windows.h>
#else
#include "base/UnencodableText.h"
#include "base/Utf8.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace wholefile::native {

enum class Opened { Yes, Missing, Refused };
enum class Target { Missing, Writable, Refused };

#ifdef _WIN32

using NativePath = std::wstring;
using NativeHandle = HANDLE;
inline const NativeHandle kNoHandle = INVALID_HANDLE_VALUE;

inline std::optional<NativePath> ToNative(const std::wstring& path) {
    // A NUL would cut the name short and name another file.
    if (path.find(L'\0') != std::wstring::npos)
        return std::nullopt;
    return path;
}

inline bool IsAbsent(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_DRIVE ||
           error == ERROR_BAD_NETPATH || error == ERROR_BAD_NET_NAME;
}

#else

using NativePath = std::string;
using NativeHandle = int;
inline constexpr NativeHandle kNoHandle = -1;

inline std::optional<NativePath> ToNative(const std::wstring& path) {
    // A NUL would cut the name short and name another file.
    if (path.find(L'\0') != std::wstring::npos)
        return std::nullopt;
    // Nor may a character that no UTF-16 holds become U+FFFD.
    for (const wchar_t c : path) {
        if (static_cast<char32_t>(c) > 0x10FFFF)
            return std::nullopt;
    }
    try {
        return utf8::Encode(utf16::Units(path));
    } catch (const UnencodableText&) {
        return std::nullopt;
    }
}

inline bool IsAbsent(int error) {
    return error == ENOENT || error == ENOTDIR;
}

#endif

class File {
public:
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { Close(); }

    void Take(NativeHandle handle) {
        Close();
        handle_ = handle;
    }
    bool ReadAll(std::string& bytes);
    bool WriteAll(std::string_view bytes);
    // Down to the disk, so that the rename never exposes a file whose bytes are still in flight.
    bool Sync();
    bool Close();

private:
    NativeHandle handle_ = kNoHandle;
};

inline constexpr std::size_t kChunk = 64 * 1024;

#ifdef _WIN32

inline bool File::ReadAll(std::string& bytes) {
    for (;;) {
        const std::size_t had = bytes.size();
        bytes.resize(had + kChunk);
        DWORD got = 0;
        const BOOL ok = ReadFile(handle_, bytes.data() + had, static_cast<DWORD>(kChunk), &got, nullptr);
        bytes.resize(had + got);
        if (!ok)
            return false;
        if (got == 0)
            return true;
    }
}

inline bool File::WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD done = 0;
        const auto part = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!WriteFile(handle_, bytes.data(), part, &done, nullptr) || done == 0)
            return false;
        bytes.remove_prefix(done);
    }
    return true;
}

inline bool File::Sync() {
    return FlushFileBuffers(handle_) != 0;
}

inline bool File::Close() {
    if (handle_ == kNoHandle)
        return true;
    return CloseHandle(std::exchange(handle_, kNoHandle)) != 0;
}

// A folder in the file's place fails here too: it cannot be opened as a file.
inline Opened OpenToRead(const NativePath& path, File& file) {
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return IsAbsent(GetLastError()) ? Opened::Missing : Opened::Refused;
    file.Take(handle);
    return Opened::Yes;
}

inline Target ExamineTarget(const NativePath& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return IsAbsent(GetLastError()) ? Target::Missing : Target::Refused;
    // A rename would replace a read-only file: it must fail as a write to it would.
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_READONLY))
        return Target::Refused;
    return Target::Writable;
}

inline bool CreateToWrite(const NativePath& path, File& file) {
    const HANDLE handle =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    file.Take(handle);
    return true;
}

inline bool RenameOver(const NativePath& from, const NativePath& to) {
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

inline void RemoveIfThere(const NativePath& path) {
    DeleteFileW(path.c_str());
}

#else

inline bool File::ReadAll(std::string& bytes) {
    for (;;) {
        const std::size_t had = bytes.size();
        bytes.resize(had + kChunk);
        const ssize_t got = read(handle_, bytes.data() + had, kChunk);
        bytes.resize(had + (got > 0 ? static_cast<std::size_t>(got) : 0));
        if (got == 0)
            return true;
        if (got < 0 && errno != EINTR)
            return false;
    }
}

inline bool File::WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t done = write(handle_, bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    return true;
}

inline bool File::Sync() {
    return fsync(handle_) == 0;
}

inline bool File::Close() {
    if (handle_ == kNoHandle)
        return true;
    return close(std::exchange(handle_, kNoHandle)) == 0;
}

inline Opened OpenToRead(const NativePath& path, File& file) {
    const int handle = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return IsAbsent(errno) ? Opened::Missing : Opened::Refused;
    file.Take(handle);
    // A folder opens for reading here, yet it is no file to read.
    struct stat status {};
    if (fstat(handle, &status) != 0 || S_ISDIR(status.st_mode))
        return Opened::Refused;
    return Opened::Yes;
}

inline Target ExamineTarget(const NativePath& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return IsAbsent(errno) ? Target::Missing : Target::Refused;
    // A rename would replace a read-only file: it must fail as a write to it would.
    if (!S_ISREG(status.st_mode) || (status.st_mode & S_IWUSR) == 0)
        return Target::Refused;
    return Target::Writable;
}

inline bool CreateToWrite(const NativePath& path, File& file) {
    const int handle = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (handle < 0)
        return false;
    file.Take(handle);
    return true;
}

inline bool RenameOver(const NativePath& from, const NativePath& to) {
    return rename(from.c_str(), to.c_str()) == 0;
}

inline void RemoveIfThere(const NativePath& path) {
    unlink(path.c_str());
}

#endif

} // namespace wholefile::native
