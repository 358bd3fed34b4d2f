/*
 * Makes a disc image from a built folder in two passes. FolderSource first walks the folder and
 * records names, sizes and dates in a tree. isoimage::WriteImage then lays that tree out and asks
 * FolderSource for one file's bytes at a time by its index. The output goes to a temporary file,
 * which Commit moves over the target once everything is written. A failure or a stop before that
 * unwinds through TemporaryImage, whose destructor deletes the temporary file.
 */
#include "disc/Image.h"

#include "base/WholeFile.h"
#include "disc/SizeText.h"
#include "foldertree/FileHandle.h"
#include "foldertree/FindHandle.h"
#include "foldertree/Lists.h"
#include "foldertree/LongPath.h"
#include "foldertree/PlatformFailure.h"
#include "isoimage/Writer.h"
#include "menufile/AutorunFile.h"

#include <windows.h>

#include <algorithm>
#include <utility>

namespace disc {
namespace {

// Copies unit by unit: wchar_t is 16 bits wide on Windows, so surrogate pairs pass through
// unchanged.
std::u16string Utf16(std::wstring_view text) {
    return {text.begin(), text.end()};
}

// Shifts the start from 1601 to 1970 and drops the fraction of a second: 116444736010000000 ticks
// give 1. The value is signed, so dates before 1970 come out negative instead of wrapping.
isoimage::Timestamp FromFileTime(const FILETIME& time) {
    const std::int64_t ticks = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    return (ticks - 116444736000000000LL) / 10000000; // 100 ns ticks since 1601
}

isoimage::Timestamp Now() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return FromFileTime(now);
}

// Ordinal comparison with letter case ignored, so the user's locale has no say. The lengths are
// passed along because a view need not end in a null.
bool SameName(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

using foldertree::FileHandle;

Failure Unreadable(const std::wstring& what, const std::wstring& path, DWORD error) {
    return Failure(what + L" \"" + path + L"\" cannot be read: " + foldertree::PlatformFailure(error).Text());
}

// One source file, open from construction until the object goes. Other programs may read or write
// it meanwhile, but not delete or rename it, as delete sharing is not granted.
class FileContent : public isoimage::Content {
public:
    FileContent(const std::wstring& longPath, std::wstring path)
        : file_(CreateFileW(longPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr)),
          path_(std::move(path)) {
        if (!file_.Valid())
            throw Unreadable(L"The file", path_, GetLastError());
    }
    // ReadFile counts in 32 bits, so one call asks for at most 1 GiB. Without the cap a request of
    // exactly 4 GiB would be cast to 0 and look like the end of the file. Fewer bytes than asked
    // may come back; 0 means the end.
    std::size_t Read(std::byte* into, std::size_t most) override {
        DWORD got = 0;
        const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(most, 1u << 30));
        if (!ReadFile(file_.Get(), into, asked, &got, nullptr))
            throw Unreadable(L"The file", path_, GetLastError());
        return got;
    }

private:
    FileHandle file_;
    std::wstring path_;
};

// The built disc folder as the image's tree: every file and folder as the platform lists it, hidden and
// system ones too, in ordinal name order so that the same folder gives the same image.
class FolderSource : public isoimage::ContentSource {
public:
    FolderSource(const std::wstring& folder, const std::wstring& isoPath)
        // With its backslash, a drive's root ("C:") is the root, not the drive's current folder.
        : rootLong_(foldertree::PlatformPath(folder + L"\\")),
          tree_(Utf16(folder), ModifiedOf(folder, rootLong_)) {
        // Both paths must be set before Walk, which checks each entry against them. An image
        // written into its own source folder would otherwise take in its predecessor or a leftover
        // temporary file.
        leftOut_[0] = foldertree::PlatformPath(isoPath);
        leftOut_[1] = foldertree::PlatformPath(wholefile::TemporaryPathFor(isoPath));
        Walk(rootLong_, isoimage::Tree::kRoot);
    }

    const isoimage::Tree& Tree() const { return tree_; }
    std::uint64_t FilesOpened() const { return opened_; }
    std::uint64_t Files() const { return files_; }

    // `content` is the index that Walk gave the file in the tree. The count goes up before the
    // file is opened, so progress includes the file being read.
    std::unique_ptr<isoimage::Content> Open(std::uint64_t content) override {
        ++opened_;
        return std::make_unique<FileContent>(LongPathOf(content), isoimage::Wide(tree_.PathOf(content)));
    }

private:
    // Static because it runs while tree_ is still being constructed.
    static isoimage::Timestamp ModifiedOf(const std::wstring& folder, const std::wstring& longPath) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(longPath.c_str(), GetFileExInfoStandard, &data))
            throw Unreadable(L"The folder", folder, GetLastError());
        return FromFileTime(data.ftLastWriteTime);
    }

    // Climbs from the entry to the root, then joins the names in reverse. For c inside b inside a
    // the chain is c, b, a and the result is the root followed by a\b\c.
    std::wstring LongPathOf(std::size_t entry) const {
        std::vector<std::size_t> chain;
        for (std::size_t i = entry; i != isoimage::Tree::kRoot; i = tree_.At(i).parent)
            chain.push_back(i);
        std::wstring path = rootLong_;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            path = foldertree::JoinName(path, isoimage::Wide(tree_.At(*it).name));
        return path;
    }

    // The medium file is left out at the root only; a file of that name deeper down belongs to the
    // disc. The other two are compared as whole paths, in the platform form that Walk also builds
    // its paths in.
    bool LeftOut(std::size_t parent, const std::wstring& name, const std::wstring& longPath) const {
        if (parent == isoimage::Tree::kRoot && SameName(name, kMediumFileName))
            return true;
        return std::any_of(std::begin(leftOut_), std::end(leftOut_),
                           [&](const std::wstring& path) { return SameName(path, longPath); });
    }

    // Adds everything below `folder` under the tree index `entry`, depth first, so a folder is in
    // the tree before what it holds.
    void Walk(const std::wstring& folder, std::size_t entry) {
        WIN32_FIND_DATAW found{};
        foldertree::FindHandle find(FindFirstFileExW(foldertree::JoinName(folder, L"*").c_str(),
                                                     FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                                     FIND_FIRST_EX_LARGE_FETCH));
        if (!find.Valid())
            throw Unreadable(L"The folder", isoimage::Wide(tree_.PathOf(entry)), GetLastError());
        // Only what the tree keeps, not the whole find data: a folder of many files stays small.
        struct Found {
            std::wstring name;
            DWORD attributes;
            DWORD reparseTag;
            std::uint64_t size;
            FILETIME modified;
        };
        std::vector<Found> entries;
        // FindFirstFileExW has already delivered the first entry, hence the test at the end.
        do {
            const std::wstring_view name = found.cFileName;
            // Following these two would walk the same folder again or climb out of it.
            if (name != L"." && name != L"..")
                entries.push_back({std::wstring(name), found.dwFileAttributes, found.dwReserved0,
                                   (std::uint64_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow,
                                   found.ftLastWriteTime});
        } while (FindNextFileW(find.Get(), &found));
        // The loop ends both at the end of the listing and on an error. Only the last error tells
        // them apart, so it must be read before any other platform call. Taking an error for the
        // end would give an image that silently lacks files.
        if (GetLastError() != ERROR_NO_MORE_FILES)
            throw Unreadable(L"The folder", isoimage::Wide(tree_.PathOf(entry)), GetLastError());
        // File systems list in different orders. Comparing by code unit is the same everywhere:
        // "Z" comes before "a".
        std::sort(entries.begin(), entries.end(),
                  [](const Found& a, const Found& b) { return a.name < b.name; });

        for (Found& e : entries) {
            const std::wstring name = std::move(e.name);
            const std::wstring path = foldertree::JoinName(folder, name);
            if (LeftOut(entry, name, path))
                continue;
            const isoimage::Timestamp modified = FromFileTime(e.modified);
            const bool hidden = (e.attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
            if (e.attributes & FILE_ATTRIBUTE_DIRECTORY) {
                // Added before the link check so that the message can take the link's path from
                // the tree. The throw abandons the whole tree, so the extra entry does no harm.
                const std::size_t sub = tree_.AddFolder(entry, Utf16(name), modified, hidden);
                // A link could lead out of the disc or back into it.
                if (foldertree::IsLink(e.attributes, e.reparseTag))
                    throw Failure(L"The folder \"" + isoimage::Wide(tree_.PathOf(sub)) +
                                  L"\" is a link, which a disc image cannot hold.");
                Walk(path, sub);
            } else {
                // Size() is evaluated before AddFile runs: with 5 entries present the file is
                // number 5, and Open later finds it by that number.
                tree_.AddFile(entry, Utf16(name), e.size, modified, tree_.Size(), hidden); // its own index
                ++files_;
            }
        }
    }

    // Must stay declared before tree_, whose initializer reads it.
    std::wstring rootLong_;
    std::wstring leftOut_[2];
    isoimage::Tree tree_;
    std::uint64_t files_ = 0;
    std::uint64_t opened_ = 0;
};

// The temporary file beside the target; removed unless it became the target.
class TemporaryImage : public isoimage::ImageOutput {
public:
    // The members are initialized in declaration order, and the later ones read isoPath_ after it
    // has taken the argument. CREATE_ALWAYS overwrites a leftover temporary file, and share mode 0
    // keeps other programs out while the image is written.
    TemporaryImage(std::wstring isoPath)
        : isoPath_(std::move(isoPath)), target_(foldertree::PlatformPath(isoPath_)),
          temporary_(foldertree::PlatformPath(wholefile::TemporaryPathFor(isoPath_))),
          file_(CreateFileW(temporary_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {
        if (!file_.Valid())
            Fail(GetLastError());
        // Set only once the file exists, so it marks a file that is ours to delete.
        created_ = true;
    }
    TemporaryImage(const TemporaryImage&) = delete;
    TemporaryImage& operator=(const TemporaryImage&) = delete;
    ~TemporaryImage() override {
        // The handle grants no delete sharing, so the file cannot be deleted until it is closed.
        file_.Close();
        if (created_)
            DeleteFileW(temporary_.c_str());
    }

    void Write(const std::byte* bytes, std::size_t count) override {
        // Goes on until all is written, at most 1 GiB a call because WriteFile counts in 32 bits:
        // 2.5 GiB takes at least three calls.
        while (count > 0) {
            DWORD done = 0;
            const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
            if (!WriteFile(file_.Get(), bytes, asked, &done, nullptr))
                Fail(GetLastError());
            bytes += done;
            count -= done;
        }
    }

    // The whole image on the disk, then in the target's place.
    void Commit() {
        // Flushed first, so that the target's name never stands for data not yet on the disk;
        // closed next, because the open handle would block the move.
        if (!FlushFileBuffers(file_.Get()) || !file_.Close())
            Fail(GetLastError());
        if (!MoveFileExW(temporary_.c_str(), target_.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            Fail(GetLastError());
        // Cleared only after the move. If a step above throws, the destructor still deletes the
        // temporary file and the old target stays.
        created_ = false;
    }

private:
    [[noreturn]] void Fail(DWORD error) const {
        throw Failure(L"Unable to write to " + isoPath_ + L": " + foldertree::PlatformFailure(error).Text());
    }

    std::wstring isoPath_;
    std::wstring target_;
    std::wstring temporary_;
    FileHandle file_;
    bool created_ = false;
};

// Passes the writer's progress on, adding the file counts from the source. It holds references, so
// monitor and source must outlive it.
class MonitorWatch : public isoimage::Watch {
public:
    MonitorWatch(Monitor& monitor, const FolderSource& source) : monitor_(monitor), source_(source) {}
    void Progress(std::uint64_t done, std::uint64_t total) override {
        monitor_.Report({source_.FilesOpened(), source_.Files(), done, total});
    }
    bool StopRequested() override { return monitor_.StopRequested(); }

private:
    Monitor& monitor_;
    const FolderSource& source_;
};

std::wstring Megabytes(std::uint64_t bytes) {
    return SizeText(bytes) + L" (" + std::to_wstring(bytes) + L" bytes)";
}

} // namespace

ImageResult MakeImage(const Project& project, const std::wstring& isoPath, const ImageOptions& options,
                      Monitor* monitor) {
    // The walk comes before the output is created, so a folder that cannot be read, or one with a
    // link in it, fails with nothing written.
    FolderSource source(project.folder, isoPath);
    // A `created` of 0 counts as given and means 1970. When the options ask for UDF, the project's
    // own setting is not read, so a wrong value there raises no error.
    const isoimage::VolumeInfo volume{
        isoimage::LabelsFor(
            Utf16(options.label.empty() ? menufile::AutorunLabel(project.menu.title) : options.label)),
        options.created.value_or(Now()), options.udf || ReadProjectUdf(project)};
    TemporaryImage output(isoPath);
    std::optional<MonitorWatch> watch;
    if (monitor != nullptr)
        watch.emplace(*monitor, source);
    const std::optional<std::uint64_t> bytes =
        isoimage::WriteImage(source.Tree(), volume, source, output, watch ? &*watch : nullptr);
    // No byte count means the watch asked to stop. The throw destroys `output`, which removes the
    // partial file.
    if (!bytes)
        throw Stopped(L"Making the disc image was stopped.");
    output.Commit();
    // An image too large for the medium is still kept; only `fits` tells. A DVD holds 2,295,104 *
    // 2048 = 4,700,372,992 bytes, and an image of exactly that size fits.
    return {isoPath, *bytes, *bytes <= FactsOf(options.medium).sectors * kSectorBytes,
            isoimage::CarriesUdf(source.Tree(), volume.udf)};
}

void LogImage(const ImageResult& result, const ImageOptions& options, Log& log) {
    const wchar_t* medium = FactsOf(options.medium).title;
    log.AddLine(L".");
    log.AddLine(L"Writing the disc image...");
    if (result.udf) {
        log.AddLine(L" # The image carries UDF beside ISO 9660 and Joliet.");
    }
    // Being too large is logged as an error line, though the image is whole and in place.
    if (result.fits) {
        log.AddLine(L" # Done: " + result.path + L", " + Megabytes(result.bytes) + L", fits a " + medium +
                    L".");
    } else {
        log.AddErrorLine(L"   ** The disc image " + result.path + L", " + Megabytes(result.bytes) +
                         L", is larger than a " + medium + L".");
    }
}

} // namespace disc
