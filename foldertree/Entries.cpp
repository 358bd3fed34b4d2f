#include "foldertree/Entries.h"

#include "foldertree/LongPath.h"

#include <windows.h>

#include <utility>
#include <vector>

namespace foldertree {
namespace {

class OpenEntry {
public:
    // Opens the entry at `path` itself: a link as the link, a folder as a folder.
    OpenEntry(const std::wstring& path, DWORD access)
        : handle_(CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)),
          error_(handle_ == INVALID_HANDLE_VALUE ? GetLastError() : 0) {}
    OpenEntry(const OpenEntry&) = delete;
    OpenEntry& operator=(const OpenEntry&) = delete;
    ~OpenEntry() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
    }
    DWORD Error() const { return error_; }
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
    DWORD error_;
};

// The path of the open entry below its volume, as the platform names it.
DWORD NameOfOpen(HANDLE handle, std::wstring& name) {
    std::vector<unsigned char> buffer(sizeof(FILE_NAME_INFO) + 520 * sizeof(wchar_t));
    for (;;) {
        auto* info = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
        if (GetFileInformationByHandleEx(handle, FileNameInfo, info, static_cast<DWORD>(buffer.size()))) {
            name.assign(info->FileName, info->FileNameLength / sizeof(wchar_t));
            return 0;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_MORE_DATA || buffer.size() > 0x20000) {
            return error;
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool IsUnsupported(DWORD error) {
    return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
           error == ERROR_INVALID_FUNCTION;
}

// The class and flags of the disposition that deletes at once, even past a read-only mark, where the
// system has it (Windows 10 and later); the headers name them only for those systems.
constexpr auto dispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
constexpr DWORD dispositionDelete = 0x1;
constexpr DWORD dispositionPosixSemantics = 0x2;
constexpr DWORD dispositionIgnoreReadOnly = 0x10;

} // namespace

FolderEntries::FolderEntries(std::wstring folder, std::wstring ownName)
    : folder_(std::move(folder)), ownName_(std::move(ownName)) {}

std::wstring FolderEntries::PlatformName(const std::wstring& path) {
    const OpenEntry entry(path, FILE_READ_ATTRIBUTES);
    std::wstring name;
    if (entry.Error() != 0 || NameOfOpen(entry.Get(), name) != 0) {
        name.clear();
    }
    return name;
}

std::uint32_t FolderEntries::FindOwnName() {
    if (ownName_.empty() && ownNameError_ == 0) {
        const OpenEntry folder(folder_, FILE_READ_ATTRIBUTES);
        ownNameError_ = folder.Error() != 0 ? folder.Error() : NameOfOpen(folder.Get(), ownName_);
    }
    return ownNameError_;
}

std::uint32_t FolderEntries::IsItself(void* handle, const std::wstring& name) {
    std::wstring opened;
    if (const DWORD error = NameOfOpen(handle, opened); error != 0) {
        return error;
    }
    if (const DWORD error = FindOwnName(); error != 0) {
        return error;
    }
    // Asked to open the entry itself, a platform that cannot opens what a link leads to instead, whose
    // name is never the folder's own name and the entry's. The entry's name is as listed, letter case
    // included, so only a sibling differing in case could pass for it if case were ignored there too.
    const std::wstring expected = JoinName(ownName_, name);
    const std::size_t folderPart = expected.size() - name.size();
    const bool same = opened.size() == expected.size() && opened.ends_with(name) &&
                      CompareStringOrdinal(opened.c_str(), static_cast<int>(folderPart), expected.c_str(),
                                           static_cast<int>(folderPart), TRUE) == CSTR_EQUAL;
    return same ? 0 : ERROR_NOT_SUPPORTED;
}

std::uint32_t FolderEntries::CheckItself(const std::wstring& name) {
    const OpenEntry entry(JoinName(folder_, name), FILE_READ_ATTRIBUTES);
    return entry.Error() != 0 ? entry.Error() : IsItself(entry.Get(), name);
}

std::uint32_t FolderEntries::Delete(const std::wstring& name, bool readOnly) {
    const OpenEntry entry(JoinName(folder_, name), DELETE | (readOnly ? FILE_WRITE_ATTRIBUTES : 0));
    if (entry.Error() != 0) {
        return entry.Error();
    }
    if (const DWORD error = IsItself(entry.Get(), name); error != 0) {
        return error;
    }
    if (posixDelete_) {
        // The name goes at once even while another program (a virus scanner) holds the file open, so
        // that its folder can go too.
        DWORD flags = dispositionDelete | dispositionPosixSemantics | dispositionIgnoreReadOnly;
        if (SetFileInformationByHandle(entry.Get(), dispositionInfoEx, &flags, sizeof flags)) {
            return 0;
        }
        const DWORD error = GetLastError();
        if (!IsUnsupported(error)) {
            return error;
        }
        posixDelete_ = false;
    }
    if (readOnly) {
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = FILE_ATTRIBUTE_ARCHIVE;
        if (!SetFileInformationByHandle(entry.Get(), FileBasicInfo, &basic, sizeof basic)) {
            return GetLastError();
        }
    }
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(entry.Get(), FileDispositionInfo, &disposition, sizeof disposition)
               ? 0
               : GetLastError();
}

} // namespace foldertree
