#pragma once
// What an image holds, as the caller found it: folders and files with their names, sizes, dates and an
// id of each file's bytes. Only this is kept in memory; the bytes are read while the image is written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace isoimage {

// Seconds since 1970-01-01 00:00 UTC.
using Timestamp = std::int64_t;

struct Entry {
    std::u16string name; // as the user wrote it; the root's is empty
    bool folder = false;
    std::uint64_t size = 0;
    Timestamp modified = 0;
    std::uint64_t content = 0; // handed to the ContentSource to open the file's bytes
    bool hidden = false;       // shown only to those who ask for hidden files, in every tree
    std::size_t parent = 0;
    std::vector<std::size_t> children;
};

class Tree {
public:
    static constexpr std::size_t kRoot = 0;

    // `rootPath` names the source folder in failures ("<rootPath>\<name>\...").
    Tree(std::u16string rootPath, Timestamp rootModified);

    std::size_t AddFolder(std::size_t parent, std::u16string name, Timestamp modified, bool hidden = false);
    std::size_t AddFile(std::size_t parent, std::u16string name, std::uint64_t size, Timestamp modified,
                        std::uint64_t content, bool hidden = false);

    const Entry& At(std::size_t index) const { return entries_[index]; }
    std::size_t Size() const { return entries_.size(); }
    // The source path of an entry, for the texts of failures.
    std::u16string PathOf(std::size_t index) const;

private:
    std::size_t Add(std::size_t parent, Entry entry);

    std::u16string rootPath_;
    std::vector<Entry> entries_;
};

} // namespace isoimage
