// libFuzzer target over the image's names: Joliet names in, legal and unique 8.3 names out whatever the
// order, names that are already legal kept, volume labels legal with no surrogate pair cut, and the
// writer taking any tree of them without a fault, its image read back whole by the tests' own checker.
// An input of an odd number of bytes asks for UDF.
#include "base/Failure.h"
#include "isoimage/Limits.h"
#include "isoimage/Names.h"
#include "isoimage/Writer.h"
#include "isoimage/tests/ImageChecker.h"
#include "isoimage/tests/KnownFaults.h"
#include "isoimage/tests/UdfChoice.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace isoimage;

void Require(bool condition) {
    if (!condition)
        std::abort();
}

bool Legal(const ShortName& name, bool folder) {
    const auto legal = [](const std::string& part) {
        return std::all_of(part.begin(), part.end(), IsShortNameCharacter);
    };
    return !name.stem.empty() && name.stem.size() <= 8 && name.extension.size() <= 3 && legal(name.stem) &&
           legal(name.extension) && (!folder || name.extension.empty());
}

// The name in upper case when that is a legal short name, else empty.
std::string LegalAsItStands(const NameToShorten& entry) {
    std::string text;
    for (char16_t c : entry.name)
        text.push_back(c >= u'a' && c <= u'z' ? static_cast<char>(c - 32)
                       : c < 0x80             ? static_cast<char>(c)
                                              : '?');
    const std::size_t dot = text.find('.');
    ShortName name{text.substr(0, dot), dot == std::string::npos ? "" : text.substr(dot + 1)};
    if (dot != std::string::npos && (name.extension.empty() || text.find('.', dot + 1) != std::string::npos))
        return {};
    return Legal(name, entry.folder) ? name.Text() : std::string();
}

bool High(char16_t c) {
    return c >= 0xD800 && c < 0xDC00;
}
bool Low(char16_t c) {
    return c >= 0xDC00 && c < 0xE000;
}

// Each file's bytes: as many as the tree says, different for every file and offset.
class Pattern : public ContentSource {
public:
    std::uint64_t Add(std::uint64_t size) {
        sizes_.push_back(size);
        return sizes_.size() - 1;
    }
    std::unique_ptr<Content> Open(std::uint64_t content) override {
        struct Bytes : Content {
            std::uint64_t id, at = 0, size;
            Bytes(std::uint64_t i, std::uint64_t s) : id(i), size(s) {}
            std::size_t Read(std::byte* into, std::size_t most) override {
                const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(most, size - at));
                for (std::size_t i = 0; i < n; ++i, ++at)
                    into[i] = std::byte((id * 131 + at * 7 + (at >> 11)) & 0xFF);
                return n;
            }
        };
        return std::make_unique<Bytes>(content, sizes_.at(content));
    }

private:
    std::vector<std::uint64_t> sizes_;
};

class Into : public ImageOutput {
public:
    void Write(const std::byte* bytes, std::size_t count) override {
        image.insert(image.end(), bytes, bytes + count);
    }
    std::vector<std::byte> image;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Units of two bytes; a zero unit ends a name, whose first unit's low bit makes it a folder.
    std::vector<std::u16string> texts(1);
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const char16_t unit = static_cast<char16_t>(data[i] | data[i + 1] << 8);
        if (unit == 0)
            texts.emplace_back();
        else
            texts.back().push_back(unit);
    }
    std::vector<NameToShorten> names;
    for (const std::u16string& text : texts) {
        if (!text.empty())
            names.push_back({std::u16string_view(text).substr(1), (text[0] & 1) != 0});
    }

    const std::vector<ShortName> shortNames = ShortNames(names);
    Require(shortNames.size() == names.size());
    std::set<std::string> seen;
    std::map<std::string, int> legalCount;
    for (const NameToShorten& n : names)
        ++legalCount[LegalAsItStands(n)];
    for (std::size_t i = 0; i < names.size(); ++i) {
        Require(Legal(shortNames[i], names[i].folder));
        Require(seen.insert(shortNames[i].Text()).second);
        const std::string legal = LegalAsItStands(names[i]);
        if (!legal.empty() && legalCount[legal] == 1)
            Require(shortNames[i].Text() == legal);
    }
    // The order of the names changes nothing (twins may swap theirs).
    std::vector<NameToShorten> reversed(names.rbegin(), names.rend());
    const std::vector<ShortName> again = ShortNames(reversed);
    std::multiset<std::tuple<std::u16string_view, bool, std::string>> forward, backward;
    for (std::size_t i = 0; i < names.size(); ++i) {
        forward.insert({names[i].name, names[i].folder, shortNames[i].Text()});
        backward.insert({reversed[i].name, reversed[i].folder, again[i].Text()});
    }
    Require(forward == backward);

    const std::u16string title = texts.front();
    const VolumeLabels labels = LabelsFor(title);
    Require(!labels.primary.empty() && labels.primary.size() <= kMaxPrimaryLabel);
    Require(std::all_of(labels.primary.begin(), labels.primary.end(), IsShortNameCharacter));
    Require(!labels.joliet.empty() && labels.joliet.size() <= kMaxJolietLabelUnits);
    for (char16_t c : labels.joliet)
        Require(c >= 0x20 && kForbiddenJolietCharacters.find(c) == std::u16string_view::npos);
    const std::size_t blanks = title.find_first_not_of(u' ');
    if (blanks != std::u16string::npos && title.compare(blanks, labels.joliet.size(), labels.joliet) == 0) {
        const std::size_t end = blanks + labels.joliet.size();
        Require(!(High(labels.joliet.back()) && end < title.size() && Low(title[end])));
    }

    // The same names as a tree: each folder holds what follows it. A file's size comes from its first
    // name: none to a few sectors.
    Tree tree(u"fuzz", 0);
    Pattern source;
    std::size_t folder = Tree::kRoot;
    for (const NameToShorten& n : names) {
        if (n.folder) {
            folder = tree.AddFolder(folder, std::u16string(n.name), 0);
        } else {
            const std::uint64_t size =
                (n.name.size() * 37 + (n.name.empty() ? 0 : n.name[0] % 5) * 2048) % 9000;
            tree.AddFile(folder, std::u16string(n.name), size, 0, source.Add(size));
        }
    }
    VolumeInfo volume{labels, 0};
    if (size % 2 == 1)
        RequestUdf(volume);
    Into into;
    try {
        into.image.reserve(static_cast<std::size_t>(ImageBytes(tree)));
        WriteImage(tree, volume, source, into);
    } catch (const Failure&) {
        return 0;
    }
    const std::vector<imagecheck::Violation> found = imagecheck::Unexpected(
        imagecheck::CheckImage(imagecheck::MemoryImage(into.image), tree, source), imagecheck::kOurWriter);
    if (!found.empty()) {
        std::fputs(imagecheck::Describe(found).c_str(), stderr);
        std::abort();
    }
    return 0;
}
