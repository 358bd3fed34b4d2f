/*
 * Builds and takes down the folders the tests work in, and reads them back for comparison. A
 * TempTree owns a uniquely named folder under the system's temp folder; its methods make entries
 * by relative path and throw when the setup cannot be had, so a test does not run on a wrong tree.
 * What plain deletion cannot undo, such as links or moved folders, is registered as a teardown
 * step, and the destructor runs these before it deletes the rest. Links are tried the Windows way
 * first and then through Wine's host system. Snapshot turns a folder into a map that tests can
 * compare.
 */
#include "TempTree.h"

#include <winioctl.h>

#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace treetest {
namespace {

// The default argument is evaluated at the call, so it picks up the error of the call that just
// failed. Pass the code explicitly if something else, such as CloseHandle, runs in between.
// Characters outside ASCII become '?', as the exception text is narrow.
std::runtime_error SetupError(const std::wstring& what, DWORD error = GetLastError()) {
    std::string narrow;
    for (wchar_t c : what) {
        narrow.push_back(c < 128 ? static_cast<char>(c) : '?');
    }
    return std::runtime_error("fixture: " + narrow + " (error " + std::to_string(error) + ")");
}

// Deletes what a folder holds, deepest entries first, and then the folder. Errors are ignored
// because this runs in a destructor; what cannot be deleted stays, and so do the folders above it.
void RemoveAll(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") {
                continue;
            }
            const std::wstring path = folder + L"\\" + name;
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                continue; // links are taken away by their own teardown step
            }
            // DeleteFileW refuses a read-only file, and tests set that mark on purpose.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                RemoveAll(path);
            } else {
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(find, &entry));
        // Closed before the folder is removed, since an open search keeps a handle on it.
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

// Adds the entries of one folder to the map and calls itself for subfolders. The prefix carries
// the path so far: for S\A it is "A\", so a.txt is stored as "A\a.txt". Hidden entries are
// included.
void SnapshotInto(const std::wstring& folder, const std::wstring& prefix,
                  std::map<std::wstring, std::string>& out) {
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((Long(folder) + L"\\*").c_str(), &entry);
    // A folder that is missing or cannot be listed adds nothing, so its Snapshot looks like that
    // of an empty folder. Tests that care have to check Exists as well.
    if (find == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") {
            continue;
        }
        const std::wstring relative = prefix + name;
        const std::wstring path = folder + L"\\" + name;
        const DWORD attributes = entry.dwFileAttributes;
        // Has to come before the plain folder case. A link is recorded but not entered, which
        // keeps outside content out of the map and ends the walk at a link back to its own root.
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            out[relative] = "<link>";
        } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            out[relative] = "<dir>";
            SnapshotInto(path, relative + L"\\", out);
        } else {
            std::string content;
            // A file that another handle holds without sharing cannot be opened here and is
            // recorded as "<unreadable>".
            HANDLE file = CreateFileW(Long(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                char buffer[4096];
                DWORD read = 0;
                // Reading succeeds with 0 bytes at the end of the file. Appending by count keeps
                // zero bytes within the content.
                while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) {
                    content.append(buffer, read);
                }
                CloseHandle(file);
            } else {
                content = "<unreadable>";
            }
            out[relative] = content;
        }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
}

// A junction, as on Windows any user may make one.
bool MakeJunction(const std::wstring& link, const std::wstring& target) {
    // A junction is an empty folder that carries a reparse point, so the folder is made first.
    // This fails if the name is already taken, and nothing is changed then.
    if (!CreateDirectoryW(link.c_str(), nullptr)) {
        return false;
    }
    // Folders can be opened only with backup semantics, and the second flag opens the entry itself
    // instead of following a reparse point.
    HANDLE handle = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    bool made = false;
    if (handle != INVALID_HANDLE_VALUE) {
        // A junction stores its target as a path of the NT namespace, hence this prefix. The
        // target therefore has to be absolute and must not already carry a long path prefix.
        const std::wstring substitute = L"\\??\\" + target;
        const std::size_t nameBytes = substitute.size() * sizeof(wchar_t);
        // The mount point layout: tag, data length, reserved, then offsets and lengths of the substitute
        // and print names, then both names each ending in a zero.
        std::vector<BYTE> buffer(8 + 8 + nameBytes + 2 * sizeof(wchar_t));
        // Writes a 16-bit value with its low byte first, as the layout wants.
        const auto put16 = [&](std::size_t at, std::size_t value) {
            buffer[at] = static_cast<BYTE>(value & 0xff);
            buffer[at + 1] = static_cast<BYTE>(value >> 8);
        };
        const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
        memcpy(buffer.data(), &tag, sizeof tag);
        // The length leaves out the first 8 bytes (tag, length, reserved). For target C:\T the
        // substitute name has 8 characters or 16 bytes, the buffer 8 + 8 + 16 + 4 = 36 bytes, and
        // 28 is stored.
        put16(4, buffer.size() - 8);
        put16(8, 0);
        put16(10, nameBytes);
        // Offsets count from byte 16, where the names begin. The print name is empty and starts
        // after the substitute name and its ending zero, at 18 in the example of C:\T.
        put16(12, nameBytes + sizeof(wchar_t));
        put16(14, 0);
        // The ending zeros are not copied; the vector already starts out filled with zeros.
        memcpy(buffer.data() + 16, substitute.c_str(), nameBytes);
        DWORD returned = 0;
        made = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(),
                               static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr) != 0;
        CloseHandle(handle);
    }
    // Takes the empty folder away again, so that the name is free for the host link tried next.
    if (!made) {
        RemoveDirectoryW(link.c_str());
    }
    return made;
}

// Under Wine, whose Windows side cannot make links yet, a symbolic link of the host's file system:
// Wine shows it as a link to a folder. Returns how to take it away again, or nothing.
std::function<void()> MakeHostLink(const std::wstring& link, const std::wstring& target) {
    using UnixName = char*(CDECL*)(const wchar_t*);
    using DosName = wchar_t*(CDECL*)(const char*);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")));
    auto dosName =
        reinterpret_cast<DosName>(reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_dos_file_name")));
    // Only Wine exports these two functions. On Windows the lookup gives null, and the empty
    // function returned tells the caller that this way is not available.
    if (unixName == nullptr || dosName == nullptr) {
        return {};
    }
    const auto toUnix = [&](const std::wstring& path) {
        char* name = unixName(path.c_str());
        std::string text = name != nullptr ? name : "";
        // The name is allocated on the process heap, so it is copied first and then freed here.
        HeapFree(GetProcessHeap(), 0, name);
        return text;
    };
    // Starts a host program by its Windows-style path. It captures by value because the teardown
    // step returned below keeps a copy and calls it long after this function has ended. A failed
    // start is not reported; the wait for the link shows the outcome.
    const auto run = [dosName](const char* program, const std::string& arguments) {
        wchar_t* dos = dosName(program);
        if (dos == nullptr) {
            return;
        }
        std::wstring application = dos;
        HeapFree(GetProcessHeap(), 0, dos);
        // CreateProcessW may write into the command line, so it needs a buffer of its own that can
        // be changed.
        std::wstring commandLine(arguments.begin(), arguments.end());
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           nullptr, &startup, &process)) {
            WaitForSingleObject(process.hProcess, 30000);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
    };
    const std::string unixLink = toUnix(link);
    const std::string unixTarget = toUnix(target);
    if (unixLink.empty() || unixTarget.empty()) {
        return {};
    }
    // Wine starts a host program without tracking it, so the result is awaited rather than the process.
    const auto awaitLink = [link](bool present) {
        // Polls up to 200 times with 50 ms between, about 10 seconds, and then gives up without an
        // error. Callers have to check for the link themselves.
        for (int i = 0; i < 200; ++i) {
            if ((GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES) == present) {
                return;
            }
            Sleep(50);
        }
    };
    run("/bin/ln", "ln -s \"" + unixTarget + "\" \"" + unixLink + "\"");
    awaitLink(true);
    return [run, unixLink, awaitLink] {
        run("/bin/rm", "rm \"" + unixLink + "\"");
        awaitLink(false);
    };
}

} // namespace

// Makes the root folder. Its name joins the process id, a clock value and a counter, as in
// ft-1234-567890-0, so that parallel test processes and several trees in one process do not meet.
// A name that is already taken makes CreateDirectoryW fail, so an existing folder is never
// adopted.
TempTree::TempTree() {
    static std::atomic<unsigned> counter{0};
    wchar_t temp[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    if (length == 0 || length > MAX_PATH) {
        throw SetupError(L"no temp folder");
    }
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    root_ = std::wstring(temp, length) + L"ft-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(now.QuadPart % 1000000) + L"-" + std::to_wstring(counter++);
    if (!CreateDirectoryW(root_.c_str(), nullptr)) {
        throw SetupError(L"cannot create " + root_);
    }
}

TempTree::~TempTree() {
    // A folder that is the current directory of a process cannot be removed, and a test may have
    // changed into the tree.
    SetCurrentDirectoryW(L"c:\\");
    // Steps run last to first, so each finds the tree as it was when it was registered. They have
    // to run before RemoveAll, which passes over folder links and cannot reach folders moved too
    // deep.
    for (auto it = teardown_.rbegin(); it != teardown_.rend(); ++it) {
        (*it)();
    }
    RemoveAll(Long(root_));
}

std::wstring TempTree::Path(const std::wstring& relative) const {
    return relative.empty() ? root_ : root_ + L"\\" + relative;
}

// Makes the folder and each missing one above it. For R\A\A1 the backslash is found at 1 and then
// 3, which gives R and R\A; then find returns npos and substr takes the whole path, which also
// ends the loop. Names that already exist are passed over.
void TempTree::MakeFolder(const std::wstring& relative) const {
    std::size_t at = 0;
    do {
        at = relative.find(L'\\', at + 1);
        const std::wstring path = Long(Path(relative.substr(0, at)));
        if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            throw SetupError(L"cannot create folder " + path);
        }
    } while (at != std::wstring::npos);
}

// Makes missing parent folders first and replaces an existing file of that name. A short write
// counts as an error, so a test never goes on with half the content.
void TempTree::MakeFile(const std::wstring& relative, const std::string& content) const {
    const std::size_t slash = relative.rfind(L'\\');
    if (slash != std::wstring::npos) {
        MakeFolder(relative.substr(0, slash));
    }
    const std::wstring path = Long(Path(relative));
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw SetupError(L"cannot create file " + path);
    }
    DWORD written = 0;
    const bool ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
                    written == content.size();
    CloseHandle(file);
    if (!ok) {
        throw SetupError(L"cannot write " + path);
    }
}

void TempTree::SetAttributes(const std::wstring& relative, DWORD attributes) const {
    const std::wstring path = Long(Path(relative));
    if (!SetFileAttributesW(path.c_str(), attributes)) {
        throw SetupError(L"cannot set attributes of " + path);
    }
    // Some file systems accept the call but drop attributes, so they are read back. Additional
    // attributes do not matter, but each requested one must be there. The number in this message
    // is the attributes found, not an error code.
    const DWORD taken = GetFileAttributesW(path.c_str());
    if (taken == INVALID_FILE_ATTRIBUTES || (taken & attributes) != attributes) {
        throw SetupError(L"this file system does not hold the attributes set on " + path, taken);
    }
}

void TempTree::MakeFolderLink(const std::wstring& relative, const std::wstring& target) {
    const std::wstring link = Path(relative);
    const auto isLink = [&] {
        const DWORD attributes = GetFileAttributesW(link.c_str());
        const DWORD wanted = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & wanted) == wanted;
    };
    // The attributes are checked as well as the result, since a call may report success without
    // leaving a link. If this fails, the host link is tried under the same name.
    if (MakeJunction(link, target) && isLink()) {
        // RemoveDirectoryW on a junction removes the link and leaves its target alone.
        OnTeardown([link] { RemoveDirectoryW(link.c_str()); });
        return;
    }
    if (auto remove = MakeHostLink(link, target)) {
        // Registered before the check, so that whatever was made is taken away even if it does not
        // show as a link to a folder and the method throws.
        OnTeardown(remove);
        if (isLink()) {
            return;
        }
    }
    throw SetupError(L"cannot make a link to a folder at " + link);
}

void TempTree::MakeFileLink(const std::wstring& relative, const std::wstring& target) {
    const std::wstring link = Path(relative);
    constexpr DWORD unprivileged = 0x2; // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    // Wine's own call reports success and makes nothing.
    if (CreateSymbolicLinkW(link.c_str(), target.c_str(), unprivileged) &&
        GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES) {
        OnTeardown([link] { DeleteFileW(link.c_str()); });
        return;
    }
    // The check below asks only for existence, because Wine may show the host's link as the file
    // it leads to, without a reparse attribute.
    if (auto remove = MakeHostLink(link, target)) {
        OnTeardown(remove);
        if (GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES) {
            return;
        }
    }
    throw SetupError(L"cannot make a link to a file at " + link);
}

// Sees hidden and system entries too. For a link it answers for the link itself, so one whose
// target is gone still exists.
bool TempTree::Exists(const std::wstring& relative) const {
    return GetFileAttributesW(Long(Path(relative)).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Maps each path relative to the folder, without the folder itself, to "<dir>", "<link>",
// "<unreadable>" or the file's content. Being a map, it does not depend on the order in which the
// system lists entries.
std::map<std::wstring, std::string> Snapshot(const std::wstring& folder) {
    std::map<std::wstring, std::string> out;
    SnapshotInto(folder, L"", out);
    return out;
}

void RemoveFolder(const std::wstring& folder) {
    RemoveAll(Long(folder));
}

// The prefix lifts the MAX_PATH limit but also turns off the clean-up of a path, so it has to be
// absolute, with backslashes and without "." or "..". A path that already has the prefix comes
// back unchanged, so calling this twice does no harm.
std::wstring Long(const std::wstring& path) {
    return path.starts_with(L"\\\\?\\") ? path : L"\\\\?\\" + path;
}

// The system's text for an error code, without the line break and blanks at its end. If there is
// no text for the code the buffer stays zeroed and the result is empty.
std::wstring SystemMessage(DWORD error) {
    wchar_t buffer[1024] = {};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, buffer,
                   1024, nullptr);
    std::wstring text = buffer;
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
        text.pop_back();
    }
    return text;
}

// Makes a folder that exists but whose path is too long to open. It builds a chain of folders up
// to the limit, makes a small tree "graft" near the top, and moves it to the end of the chain. The
// move needs only the path of graft itself to fit, not the paths below it. The result holds the
// unreachable path and the error the platform gives for it.
UnreachableFolder MakeUnreachableFolder(TempTree& tree, const std::wstring& relative) {
    const std::wstring name(100, L'n');
    std::wstring chain = relative + L"\\chain";
    tree.MakeFolder(chain);
    std::vector<std::wstring> made;
    // Each level adds 101 characters, so a limit near 32767 is met after some 320 levels. The cap
    // of 1000 ends the loop where no limit exists, and that case throws below.
    while (made.size() < 1000 && CreateDirectoryW(Long(tree.Path(chain + L"\\" + name)).c_str(), nullptr)) {
        chain += L"\\" + name;
        made.push_back(chain);
    }
    if (made.size() < 2 || made.size() >= 1000) {
        throw std::runtime_error("no limit to the path length where one was expected");
    }
    tree.MakeFile(relative + L"\\graft\\" + name + L"\\" + name + L"\\" + name + L"\\lost.txt");
    const std::wstring home = Long(tree.Path(relative + L"\\graft"));
    // The last but one folder leaves room for "\graft". If the last path has L characters, L + 101
    // was refused; graft ends at L - 101 + 6 = L - 95, which fits, while two more names reach L +
    // 107, which does not.
    const std::wstring away = Long(tree.Path(made[made.size() - 2] + L"\\graft"));
    if (!MoveFileW(home.c_str(), away.c_str())) {
        throw std::runtime_error("the tree could not be moved to the end of the chain");
    }
    // Moves the tree back to its short path; otherwise RemoveAll could not reach what lies in it
    // and the whole chain would stay behind.
    tree.OnTeardown([home, away] { MoveFileW(away.c_str(), home.c_str()); });
    UnreachableFolder unreachable{away + L"\\" + name + L"\\" + name};
    if (GetFileAttributesW(unreachable.path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        throw std::runtime_error("the folder at the end of the chain can still be reached");
    }
    // Read directly after the failed query, before another call can replace the code.
    unreachable.refusal = GetLastError();
    return unreachable;
}

// Makes a file of the given size without writing its content: the end is set at the size, and what
// lies before it reads as zeros. An existing file is replaced.
void MakeSparseFile(const std::wstring& path, std::uint64_t size) {
    HANDLE file = CreateFileW(Long(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw SetupError(L"cannot create file " + path);
    }
    DWORD returned = 0;
    // Wine's own files take no room without it; a volume without sparse files refuses it.
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    const bool ok = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    // Kept before CloseHandle, which may change the last error.
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!ok) {
        throw SetupError(L"cannot grow " + path, error);
    }
}

// Makes a file whose name differs from an existing one only in case. CREATE_NEW matters: where
// names match in any case the call fails instead of emptying the first file. It throws if neither
// Windows nor the host path can hold both names.
void MakeCaseTwin(const std::wstring& path, const std::string& content) {
    HANDLE file = CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_POSIX_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Wine matches names in any case, but takes a host path as it stands.
        using UnixName = char*(CDECL*)(const wchar_t*);
        const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
        const std::size_t slash = path.rfind(L'\\');
        // Only the folder is translated to a host path. The twin's own name is added later exactly
        // as given, since translating the full path could find the existing file in the other
        // case.
        char* folder = unixName != nullptr ? unixName(path.substr(0, slash).c_str()) : nullptr;
        if (folder != nullptr) {
            std::wstring hostPath = L"\\\\?\\unix";
            for (const char* c = folder; *c != '\0'; ++c) {
                // Goes through unsigned char so that a byte of 128 or more, as in a UTF-8 name,
                // does not turn into a negative value when widened.
                hostPath += static_cast<wchar_t>(static_cast<unsigned char>(*c));
            }
            HeapFree(GetProcessHeap(), 0, folder);
            hostPath += L"/" + path.substr(slash + 1);
            file = CreateFileW(hostPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        }
    }
    if (file == INVALID_HANDLE_VALUE) {
        throw SetupError(L"this file system keeps no second name in another case: " + path);
    }
    DWORD written = 0;
    const bool ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok) {
        throw SetupError(L"cannot write " + path);
    }
}

} // namespace treetest
