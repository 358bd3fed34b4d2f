/*
 * Works out the folder a chosen menu file belongs to and finds out early whether a save could work
 * there. The path is made full, cut to its folder and put in the projects' one spelling; that
 * folder is then tested for being there and for taking and giving up a new file. The checks throw
 * Failure with text meant for the user and are silent when all is well, while WriteRefusal hands
 * back the platform's error code. Nothing is kept between calls, so an answer holds only for the
 * moment it was asked.
 */
#include "disc/ProjectPlace.h"

#include "base/PathText.h"
#include "foldertree/PlatformFailure.h"

#include <windows.h>

#include <cstdint>

namespace disc {
namespace {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool IsDriveLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

} // namespace

std::wstring FullPath(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) {
            throw Failure(L"Cannot use the path " + path + L": " +
                          foldertree::PlatformFailure(GetLastError()).Text());
        }
        // On success the length leaves out the closing null and so lies below the size; when the
        // buffer is too small it is the size needed, null included. With 260 units a path of 259
        // fits, while one of 260 gives 261 and goes round again with that size.
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
}

bool IsFullPath(std::wstring_view path) {
    if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == L':' && IsSeparator(path[2])) {
        return true;
    }
    // Two separators and the start of a name are enough here: the share is not looked for, so
    // "\\server" passes as well.
    return path.size() >= 3 && IsSeparator(path[0]) && IsSeparator(path[1]) && !IsSeparator(path[2]);
}

std::uint32_t WriteRefusal(const std::wstring& folder) {
    // Process number and tick count make a clash of names unlikely, and CREATE_NEW fails on a name
    // already taken instead of opening that file, so the delete below can only meet the probe.
    const std::wstring probe = pathtext::WithTrailingBackslash(folder) + L"~Trellis write probe " +
                               std::to_wstring(GetCurrentProcessId()) + L"-" +
                               std::to_wstring(GetTickCount64()) + L".tmp";
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return GetLastError();
    }
    // The handle shares nothing, so the delete would be refused while it is open.
    CloseHandle(file);
    // A folder where files can be made but not deleted cannot take a save either: it replaces files.
    return DeleteFileW(probe.c_str()) != FALSE ? 0 : GetLastError();
}

bool CanWriteIn(const std::wstring& folder) {
    return FolderExists(folder) && WriteRefusal(folder) == 0;
}

std::wstring ProjectFolderOfMenuFile(const std::wstring& menuFile) {
    return ProjectFolderSpelling(pathtext::FolderPart(FullPath(menuFile)));
}

void CheckProjectCanBeWritten(const std::wstring& menuFile) {
    const std::wstring folder = ProjectFolderOfMenuFile(menuFile);
    // Asked on its own because CanWriteIn is also false for a missing folder, and the two cases
    // need different messages.
    if (!FolderExists(folder)) {
        throw Failure(L"The folder of " + menuFile + L" is not there.");
    }
    if (!CanWriteIn(folder)) {
        throw Failure(L"Trellis cannot write in " + folder + L", the folder of " + menuFile +
                      L", where Save and Build write. Copy the project folder, with its sources beside it, "
                      L"to a folder you can write, and open it there.");
    }
}

void CheckProjectStillThere(const Project& project) {
    if (!FolderExists(project.folder)) {
        throw Failure(L"The project folder " + project.folder +
                      L" is gone: it was moved or deleted while it was open. Nothing was written. Open "
                      L"it where it is now, or keep what the editor shows with Save As.");
    }
}

void CheckNotDriveRelative(std::wstring_view path) {
    // The length is tested before path[2] is read: "D:" alone is refused like "D:setup.exe", while
    // "D:\setup.exe" passes.
    if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == L':' &&
        (path.size() == 2 || !IsSeparator(path[2]))) {
        const std::wstring drive(path.substr(0, 2));
        throw Failure(std::wstring(path) + L" is relative to the folder drive " + drive +
                      L" was last in, which changes from one run to the next: give it whole (" + drive +
                      L"\\...) or relative to the current folder.");
    }
}

} // namespace disc
