#pragma once
// Deleting the entries of one folder by themselves: a link goes as the link, and what it leads to is
// never touched.
#include <cstdint>
#include <string>

namespace foldertree {

class FolderEntries {
public:
    // `folder` in long form (see LongPath.h); `ownName` is its name as PlatformName gives it, when known.
    explicit FolderEntries(std::wstring folder, std::wstring ownName = {});

    // The name the platform gives an open handle of `path`: its path below its volume. Empty when it
    // cannot be opened.
    static std::wstring PlatformName(const std::wstring& path);

    // Deletes the entry `name` (a file, or a link to a folder) by itself, clearing its read-only mark first
    // when `readOnly`. Returns 0 or the platform's error; ERROR_NOT_SUPPORTED for an entry the platform only
    // reaches through what it leads to (Wine opens a host's link to a file as that file).
    std::uint32_t Delete(const std::wstring& name, bool readOnly);

    // 0 when the entry `name` is what the platform opens by that name, else the error Delete would give.
    std::uint32_t CheckItself(const std::wstring& name);

private:
    // 0 when the open `handle` is the entry `name` itself.
    std::uint32_t IsItself(void* handle, const std::wstring& name);
    // The folder's own PlatformName, found once.
    std::uint32_t FindOwnName();

    std::wstring folder_;
    std::wstring ownName_;
    std::uint32_t ownNameError_ = 0;
    bool posixDelete_ = true;
};

} // namespace foldertree
