/*
 * Keeps all entries in one vector and links them by index, parent to children and back. Entries
 * are only ever appended, so an index handed out stays valid and a parent always stands before its
 * children.
 */
#include "isoimage/Tree.h"

#include <algorithm>
#include <stdexcept>

namespace isoimage {

// The root's parent stays at the default 0, the root itself.
Tree::Tree(std::u16string rootPath, Timestamp rootModified) : rootPath_(std::move(rootPath)) {
    Entry root;
    root.folder = true;
    root.modified = rootModified;
    entries_.push_back(std::move(root));
}

std::size_t Tree::Add(std::size_t parent, Entry entry) {
    if (parent >= entries_.size() || !entries_[parent].folder)
        throw std::logic_error("isoimage::Tree: the parent is no folder of the tree");
    entry.parent = parent;
    const std::size_t index = entries_.size();
    // Appending may move the vector's storage, so the parent is looked up by index again
    // afterwards.
    entries_.push_back(std::move(entry));
    entries_[parent].children.push_back(index);
    return index;
}

std::size_t Tree::AddFolder(std::size_t parent, std::u16string name, Timestamp modified, bool hidden) {
    Entry entry;
    entry.hidden = hidden;
    entry.name = std::move(name);
    entry.folder = true;
    entry.modified = modified;
    return Add(parent, std::move(entry));
}

std::size_t Tree::AddFile(std::size_t parent, std::u16string name, std::uint64_t size, Timestamp modified,
                          std::uint64_t content, bool hidden) {
    Entry entry;
    entry.hidden = hidden;
    entry.name = std::move(name);
    entry.size = size;
    entry.modified = modified;
    entry.content = content;
    return Add(parent, std::move(entry));
}

// Walks up to the root and then joins the names in reverse; the root has no name of its own and
// gives just the root path.
std::u16string Tree::PathOf(std::size_t index) const {
    std::vector<std::size_t> chain;
    for (std::size_t i = index; i != kRoot; i = entries_[i].parent)
        chain.push_back(i);
    std::u16string path = rootPath_;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        path.append(u"\\").append(entries_[*it].name);
    return path;
}

} // namespace isoimage
