/*
 * Copies one file, either with a single platform call or with a read and write loop. CopyOneFile
 * picks the loop when there is a progress callback and the given size is at least 16 MiB. The loop
 * adds each piece to `told` before asking the callback, so a caller can report just the rest
 * afterwards.
 */
#include "foldertree/FileCopy.h"

#include "foldertree/FileHandle.h"

#include <windows.h>

#include <memory>

namespace foldertree {
namespace {

// Below this the platform's own copy, which tells nothing on the way, takes well under a second.
constexpr std::uint64_t kPiecesFrom = 16u << 20;
constexpr DWORD kPiece = 4u << 20;

// What the platform's copy gives the new file: the attributes a file of the tree can carry.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM;

DWORD CopyInPieces(const std::wstring& source, const std::wstring& target, const CopyProgress& progress,
                   std::uint64_t& told) {
    // Without write sharing the open fails while a writer has the file, and no writer can start
    // during the copy.
    FileHandle in(CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!in.Valid()) {
        return GetLastError();
    }
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(in.Get(), FileBasicInfo, &basic, sizeof basic)) {
        return GetLastError();
    }
    FileHandle out(CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!out.Valid()) {
        return GetLastError();
    }
    // From here on a failure or a stop leaves a half file, which goes again.
    const auto undo = [&](DWORD error) {
        // The target is open without delete sharing, so it must be closed before it can be deleted
        // by name.
        out.Close();
        DeleteFileW(target.c_str());
        return error;
    };
    const std::unique_ptr<char[]> buffer(new char[kPiece]);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(in.Get(), buffer.get(), kPiece, &got, nullptr)) {
            return undo(GetLastError());
        }
        // A successful read of 0 bytes is the end: 16 MiB takes four full pieces, then this read.
        if (got == 0) {
            break;
        }
        DWORD written = 0;
        if (!WriteFile(out.Get(), buffer.get(), got, &written, nullptr) || written != got) {
            return undo(GetLastError());
        }
        told += got;
        if (!progress(got, false)) {
            return undo(kCopyStopped);
        }
    }
    // Times left at zero stay unchanged. The write time is set after the last write, which would
    // otherwise move it.
    FILE_BASIC_INFO kept{};
    kept.LastWriteTime = basic.LastWriteTime;
    kept.FileAttributes = basic.FileAttributes & kKeptAttributes;
    // Zero would mean no change to the platform, so NORMAL is set explicitly.
    if (kept.FileAttributes == 0) {
        kept.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    }
    if (!SetFileInformationByHandle(out.Get(), FileBasicInfo, &kept, sizeof kept)) {
        return undo(GetLastError());
    }
    if (!out.Close()) {
        const DWORD error = GetLastError();
        DeleteFileW(target.c_str());
        return error;
    }
    return 0;
}

} // namespace

std::uint32_t CopyOneFile(const std::wstring& source, const std::wstring& target, std::uint64_t size,
                          const CopyProgress& progress, std::uint64_t& told) {
    told = 0;
    if (progress && size >= kPiecesFrom) {
        return CopyInPieces(source, target, progress, told);
    }
    return CopyFileW(source.c_str(), target.c_str(), FALSE) ? 0 : GetLastError();
}

} // namespace foldertree
