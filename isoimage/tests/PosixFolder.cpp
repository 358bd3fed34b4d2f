/*
 * Reads a directory tree through POSIX calls into an isoimage tree, hands out the files' bytes on
 * demand and writes an image to a file descriptor. The walk runs once, in the FolderSource
 * constructor, and stores names and facts but no contents. A file's content number is its index in
 * the tree, which Open turns back into a path, so the folder must stay in place until the image is
 * written. FileOutput removes what it wrote unless Keep was called. Errors leave as Failure.
 */
#include "isoimage/tests/PosixFolder.h"

#include "base/Failure.h"
#include "base/Utf8.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace posixfolder {
namespace {

// Bytes that are not UTF-8, shown as \xNN so that a message can name them.
std::wstring Shown(std::string_view bytes) {
    std::wstring shown;
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t n = 1;
        // Looks for the shortest run of one to four bytes that decodes by itself. In "caf\xE9.txt"
        // the letters pass with n = 1, while E9 fails at each length up to 4 and is escaped alone,
        // so decoding resumes at the dot.
        while (n <= 4 && i + n <= bytes.size() && !Utf16(bytes.substr(i, n)))
            ++n;
        if (n <= 4 && i + n <= bytes.size()) {
            shown += isoimage::Wide(*Utf16(bytes.substr(i, n)));
            i += n;
        } else {
            static const wchar_t digits[] = L"0123456789ABCDEF";
            const unsigned char c = static_cast<unsigned char>(bytes[i++]);
            shown += std::wstring(L"\\x") + digits[c >> 4] + digits[c & 15];
        }
    }
    return shown;
}

// `path` serves the message and `name` is what gets converted, so that the error tells where the
// entry lies.
std::u16string NameOf(const std::string& path, std::string_view name) {
    if (const std::optional<std::u16string> utf16 = Utf16(name))
        return *utf16;
    throw Failure(L"The name of \"" + Shown(path) + L"\" is not UTF-8, so no disc image can hold it.");
}

struct Found {
    std::string name;
    bool folder = false;
    std::uint64_t size = 0;
    isoimage::Timestamp modified = 0;
};

Found StatOf(const std::string& path) {
    struct stat s {};
    if (::stat(path.c_str(), &s) != 0)
        throw Failure(L"Cannot read " + Shown(path));
    // stat follows links, so a link to a folder counts as a folder. The name stays empty because
    // the caller already has it.
    return {{}, S_ISDIR(s.st_mode), static_cast<std::uint64_t>(s.st_size), s.st_mtime};
}

class FileContent : public isoimage::Content {
public:
    explicit FileContent(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY)) {
        // A throwing constructor runs no destructor, so close is not called on a negative
        // descriptor.
        if (fd_ < 0)
            throw Failure(L"Cannot open " + Shown(path));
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

// The native build's text units are char16_t.
std::string Utf8(std::u16string_view text) {
    return utf8::Encode(text);
}

} // namespace

std::optional<std::u16string> Utf16(std::string_view bytes) {
    std::size_t broken = 0;
    std::u16string text = utf8::Decode(bytes, &broken);
    // Decoding leaves npos here when no byte was broken. An empty input is a valid empty text, so
    // callers must test the optional and not the length.
    if (broken != std::u16string::npos)
        return std::nullopt;
    return text;
}

FolderSource::FolderSource(const std::string& folder)
    : root_(folder), tree_(NameOf(folder, folder), StatOf(folder).modified) {
    Walk(folder, isoimage::Tree::kRoot);
}

// Only names and a few facts per folder at a time, so that a folder of many files stays small.
void FolderSource::Walk(const std::string& folder, std::size_t entry) {
    std::vector<Found> found;
    {
        // The listing is complete and the handle closed before any subfolder is entered, so deep
        // nesting does not pile up open descriptors.
        DIR* dir = ::opendir(folder.c_str());
        if (dir == nullptr)
            throw Failure(L"Cannot read " + Shown(folder));
        while (const dirent* e = ::readdir(dir)) {
            const std::string_view name = e->d_name;
            if (name != "." && name != "..")
                found.push_back({std::string(name)});
        }
        ::closedir(dir);
    }
    // readdir promises no order; sorting by bytes makes the tree the same on each run.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.name < b.name; });
    for (Found& f : found) {
        const std::string path = folder + "/" + f.name;
        const Found facts = StatOf(path);
        const std::u16string name = NameOf(path, f.name);
        const bool hidden = f.name.front() == '.';
        if (facts.folder)
            Walk(path, tree_.AddFolder(entry, name, facts.modified, hidden));
        else
            tree_.AddFile(entry, name, facts.size, facts.modified, tree_.Size(), hidden); // its own index
        std::string().swap(f.name);
    }
}

std::unique_ptr<isoimage::Content> FolderSource::Open(std::uint64_t content) {
    std::vector<std::size_t> chain;
    // Climbs from the file to the root, then builds the path from the far end: for a/b.txt the
    // chain is b.txt, a and the path root_/a/b.txt.
    for (std::size_t i = content; i != isoimage::Tree::kRoot; i = tree_.At(i).parent)
        chain.push_back(i);
    std::string path = root_;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        path += "/" + Utf8(tree_.At(*it).name);
    return std::make_unique<FileContent>(path);
}

FileOutput::FileOutput(const std::string& path)
    : path_(path), fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) {
    if (fd_ < 0)
        throw Failure(L"Cannot create " + Shown(path));
}

FileOutput::~FileOutput() {
    ::close(fd_);
    if (!kept_)
        ::unlink(path_.c_str());
}

void FileOutput::Write(const std::byte* bytes, std::size_t count) {
    // write may take fewer bytes than asked, so the rest is offered again until nothing is left.
    while (count > 0) {
        const ssize_t n = ::write(fd_, bytes, count);
        if (n < 0)
            throw Failure(L"Cannot write the image: " + Shown(std::strerror(errno)));
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
}

std::optional<std::uint64_t> WriteFolderImage(const std::string& folder, const std::string& iso,
                                              std::u16string_view title, isoimage::Timestamp created,
                                              isoimage::Watch* watch, bool udf) {
    // The walk comes before the output is opened: a folder that cannot be read leaves an existing
    // file at `iso` untouched, and an image newly made inside the folder is not listed in itself.
    FolderSource source(folder);
    FileOutput output(iso);
    isoimage::VolumeInfo volume{isoimage::LabelsFor(title), created};
    volume.udf = udf;
    const auto bytes = isoimage::WriteImage(source.Tree(), volume, source, output, watch);
    if (bytes)
        output.Keep();
    return bytes;
}

} // namespace posixfolder
