/*
 * Tests the image checker from two sides: images that outside tools make must pass apart from
 * listed known faults, and an image with one planted change must yield a new violation of the
 * expected rule. For the second side, a table of plants edits raw bytes at offsets fixed by ISO
 * 9660, Joliet and UDF, with small helpers that find a record or descriptor and rewrite numbers in
 * it. ExpectEachPlantNamed first checks the unchanged image as a baseline, then applies one plant
 * at a time to a fresh copy. The ISO plants go into an image from our own writer held in memory,
 * the UDF plants into one made by genisoimage. Offsets and table sizes in the plants depend on the
 * exact names and contents of those small trees, so the two must change together.
 */
#include "isoimage/tests/ImageChecker.h"

#include "isoimage/Writer.h"
#include "isoimage/tests/FileImage.h"
#include "isoimage/tests/KnownFaults.h"
#include "isoimage/tests/PosixFolder.h"
#include "isoimage/tests/Scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <set>

namespace {

using namespace imagecheck;
using Bytes = std::vector<std::byte>;

// Returns zero only if the command ran and succeeded; a tool that is not installed gives a nonzero
// status, so the tests that need it fail rather than skip. The tool's own output is discarded.
int Shell(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// A path that cannot be opened gives an empty vector, not an error.
Bytes Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    Bytes bytes(text.size());
    std::memcpy(bytes.data(), text.data(), text.size());
    return bytes;
}

// A small tree with what outside writers handle too: Hebrew and Russian names, eight levels, an empty
// folder, a zero-byte file, files of several sectors.
void SmallTree(const Scratch& s) {
    s.Put("disc/Autorun.inf", "[autorun]\r\nopen=installer.exe\r\n");
    s.Put("disc/installer.exe", RandomBytes(70000, 1));
    s.Put("disc/Inst01/\u05D4\u05EA\u05E7\u05E0\u05D4.exe", RandomBytes(200000, 2));
    s.Put("disc/Inst01/Read me first.txt", "read me");
    s.Put("disc/\u0414\u043E\u043A\u0443\u043C\u0435\u043D\u0442\u044B/\u043E\u0442\u0447\u0451\u0442.txt",
          RandomBytes(4096, 3));
    s.Put("disc/Inst02/zero.txt", "");
    s.Folder("disc/Empty");
    s.Put("disc/a/b/c/d/e/f/g/deep.txt", "eight levels");
}

TEST(ImageChecker, CrcIsTheOneOfTheDescriptorTags) {
    // The worked example of the descriptor tag's CRC: the bytes 70 6A 77.
    const std::byte bytes[] = {std::byte{0x70}, std::byte{0x6A}, std::byte{0x77}};
    EXPECT_EQ(Crc16(bytes, 3), 0x3299);
    // With no bytes the result is the initial value, 0.
    EXPECT_EQ(Crc16(bytes, 0), 0);
}

struct OutsideWriter {
    const char* name;
    const char* command; // %s: the image, then the folder
    bool udf;
    // A reference, so the list of faults must outlive the table.
    const KnownFaults& known;
};

const OutsideWriter kOutsideWriters[] = {
    {"genisoimage", "genisoimage -quiet -input-charset utf-8 -J -r -o '%s' '%s'", false, kGenisoimage},
    {"genisoimage_udf", "genisoimage -quiet -input-charset utf-8 -J -r -udf -o '%s' '%s'", true,
     kGenisoimage},
    {"xorriso", "xorriso -as mkisofs -quiet -J -r -o '%s' '%s'", false, kXorriso},
};

// GoogleTest finds this by its name and prints the writer's name in messages; without it, it would
// dump the struct's raw bytes.
void PrintTo(const OutsideWriter& writer, std::ostream* out) {
    *out << writer.name;
}

class OutsideWriters : public testing::TestWithParam<OutsideWriter> {};

// The checker reads what others write as they meant it: each image passes but for the known faults.
TEST_P(OutsideWriters, ImagesPass) {
    Scratch scratch;
    SmallTree(scratch);
    const std::string iso = scratch.Path("disc.iso");
    char command[1024];
    // The table's command is the format string itself, so an entry needs exactly two %s, the image
    // first and the folder second.
    std::snprintf(command, sizeof command, GetParam().command, iso.c_str(), scratch.Path("disc").c_str());
    ASSERT_EQ(Shell(command), 0) << command;
    // The checker reads UDF when the image carries it, so an image that lacked it by mistake could
    // still pass the check below; this compares its presence with what the command asked for.
    EXPECT_EQ(HasUdf(FileImage(iso)), GetParam().udf);
    // Comparing the description with an empty string makes a failure print the violations
    // themselves.
    EXPECT_EQ(Describe(CheckImageFile(iso, scratch.Path("disc"), GetParam().known)), "");
}

// GoogleTest allows only letters, digits and underscores in these names, and they must be unique,
// which limits the names in the table.
INSTANTIATE_TEST_SUITE_P(Writers, OutsideWriters, testing::ValuesIn(kOutsideWriters),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- planted faults ----

std::size_t Find(const Bytes& image, std::string_view bytes, std::size_t from = 0) {
    const auto at = std::search(image.begin() + static_cast<std::ptrdiff_t>(from), image.end(), bytes.begin(),
                                bytes.end(), [](std::byte a, char b) { return a == std::byte(b); });
    // Throwing, rather than returning the end, is also what ends the open loop in Record when
    // nothing matches.
    if (at == image.end())
        throw std::runtime_error("not in the image: " + std::string(bytes));
    return static_cast<std::size_t>(at - image.begin());
}

// Joliet stores names as 16-bit units with the high byte first, so u"b.txt" becomes ten bytes: 00
// 62 00 2E and so on.
std::string Ucs2(std::u16string_view text) {
    std::string bytes;
    for (char16_t c : text)
        bytes += {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
    return bytes;
}

// Where a directory record with this identifier starts (its identifier follows its length byte).
std::size_t Record(const Bytes& image, const std::string& id, std::size_t from = 0) {
    for (std::size_t at = Find(image, id, from);; at = Find(image, id, at + 1)) {
        // A record keeps its identifier's length at offset 32 and the identifier from 33. For
        // "A.TXT;1" the byte before the match must be 7, and for the Joliet "a.txt" it must be 10;
        // this passes over the same bytes inside file contents or at the end of a longer name. The
        // first match wins, so an identifier used in two folders would give the earlier record.
        if (at >= 33 && std::to_integer<std::size_t>(image[at - 1]) == id.size())
            return at - 33;
    }
}

// Little-endian unless `big` is set: 0x01020304 is stored as 04 03 02 01, or as 01 02 03 04 with
// it.
void Put32(Bytes& image, std::size_t at, std::uint32_t v, bool big = false) {
    for (int i = 0; i < 4; ++i)
        image[at + static_cast<std::size_t>(i)] = std::byte((v >> (8 * (big ? 3 - i : i))) & 0xFF);
}
std::uint32_t Get32(const Bytes& image, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | std::to_integer<std::uint32_t>(image[at + static_cast<std::size_t>(i)]);
    return v;
}
std::uint32_t Get32Be(const Bytes& image, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = v << 8 | std::to_integer<std::uint32_t>(image[at + i]);
    return v;
}
// ISO 9660 stores such numbers twice, little-endian then big-endian, in eight bytes. Writing both
// halves keeps them in agreement, so the plant is a wrong value and not a mismatch between the
// halves.
void PutBoth32(Bytes& image, std::size_t at, std::uint32_t v) {
    Put32(image, at, v);
    Put32(image, at + 4, v, true);
}

// A UDF descriptor made right again after a planted change, so that only the change is wrong.
void Retag(Bytes& image, std::size_t at) {
    const std::size_t crcLength =
        std::to_integer<std::size_t>(image[at + 10]) | std::to_integer<std::size_t>(image[at + 11]) << 8;
    const std::uint16_t crc = Crc16(&image[at + 16], crcLength);
    image[at + 8] = std::byte(crc & 0xFF);
    image[at + 9] = std::byte(crc >> 8);
    unsigned sum = 0;
    // The checksum is the sum of the tag's bytes modulo 256, leaving out byte 4, where it is
    // stored itself.
    for (std::size_t i = 0; i < 16; ++i)
        sum += i == 4 ? 0 : std::to_integer<unsigned>(image[at + i]);
    image[at + 4] = std::byte(sum & 0xFF);
}

// The start of the n-th descriptor with a valid tag of this identifier, sector-aligned or (for file
// identifiers) on any four-byte boundary.
std::size_t Tagged(const Bytes& image, unsigned id, int nth = 0) {
    // Identifier 257 is the file identifier descriptor, which may start in the middle of a sector;
    // the others are looked for at sector starts only.
    const std::size_t step = id == 257 ? 4 : 2048;
    for (std::size_t at = 0; at + 16 <= image.size(); at += step) {
        if (std::to_integer<unsigned>(image[at]) != (id & 0xFF) ||
            std::to_integer<unsigned>(image[at + 1]) != id >> 8)
            continue;
        unsigned sum = 0;
        for (std::size_t i = 0; i < 16; ++i)
            sum += i == 4 ? 0 : std::to_integer<unsigned>(image[at + i]);
        // Only the checksum is tested, not the CRC, so a descriptor with a damaged body is still
        // found. `nth` goes down only on a valid tag, since the left side is tested first: with
        // nth = 1 the first valid one is passed over and the second returned.
        if ((sum & 0xFF) == std::to_integer<unsigned>(image[at + 4]) && nth-- == 0)
            return at;
    }
    throw std::runtime_error("no descriptor " + std::to_string(id));
}

// The file entry of a file (not a folder) of this many bytes.
std::size_t FileEntryOf(const Bytes& image, std::uint64_t size) {
    for (int n = 0;; ++n) {
        const std::size_t at = Tagged(image, 261, n);
        // Byte 27 is the file type within the ICB tag, 5 for an ordinary file. Only the low half
        // of the 64-bit length at 56 is read, so a size of 4 GiB or more would not match.
        if (std::to_integer<unsigned>(image[at + 27]) == 5 && Get32(image, at + 56) == size)
            return at;
    }
}

// `plant` edits the image in place, `rule` is the kind of violation it must cause, and `name`
// appears in the failure message.
struct Plant {
    const char* name;
    Rule rule;
    std::function<void(Bytes&)> plant;
};

// The volume descriptors start at sector 16. The plants expect the Joliet one right after the
// primary one and the terminator in sector 18. Within a directory record they use the extent at 2,
// the size at 10, the date at 18 (its first byte the year since 1900, so 99 means 1999), the flags
// at 25 and the identifier at 33.
constexpr std::size_t kPrimary = 16 * 2048, kJoliet = 17 * 2048;

// Faults of the ISO 9660 and Joliet side, planted into our writer's image of this tree: root a.txt,
// b.txt; Sub/c.bin; Sub/Deeper/d.txt; Other (empty).
const Plant kIsoPlants[] = {
    {"a byte of a file", Rule::FileBytes, [](Bytes& i) { i[Find(i, "bravo")] = std::byte{'B'}; }},
    {"two path table entries swapped", Rule::PathTable,
     [](Bytes& i) {
         // The primary descriptor holds the little-endian path table's sector at 140. The root's
         // entry takes 10 bytes and OTHER's 14, so the third entry starts at 24; the four bytes at
         // offset 2 of an entry are its directory's sector.
         const std::size_t table = std::size_t{Get32(i, kPrimary + 140)} * 2048;
         // The second and third entries (OTHER: 14 bytes, SUB) trade their directories.
         std::swap_ranges(i.begin() + static_cast<std::ptrdiff_t>(table + 10 + 2),
                          i.begin() + static_cast<std::ptrdiff_t>(table + 10 + 6),
                          i.begin() + static_cast<std::ptrdiff_t>(table + 24 + 2));
     }},
    {"a big-endian path table's parent", Rule::PathTable,
     [](Bytes& i) {
         // The big-endian table has its sector at 148, stored in that byte order alone, hence
         // Get32Be.
         const std::size_t table = std::size_t{Get32Be(i, kPrimary + 148)} * 2048;
         // The parent's number is at offsets 6 and 7 of an entry, low byte last. Entries count
         // from 1, so OTHER, the second, now names itself as parent instead of the root.
         i[table + 10 + 7] = std::byte{2};
     }},
    {"two files' extents overlap", Rule::Overlap,
     [](Bytes& i) {
         const std::uint32_t a = Get32(i, Record(i, "A.TXT;1") + 2);
         // The extent is changed in both trees, so they still agree about b.txt and the fault is
         // the sharing of bytes with a.txt.
         PutBoth32(i, Record(i, "B.TXT;1") + 2, a);
         PutBoth32(i, Record(i, Ucs2(u"b.txt")) + 2, a);
     }},
    {"a file over a directory", Rule::Overlap,
     [](Bytes& i) {
         // The root's directory record lies inside the descriptor at 156, and its extent is at
         // offset 2 of that record.
         const std::uint32_t root = Get32(i, kPrimary + 156 + 2);
         PutBoth32(i, Record(i, "C.BIN;1") + 2, root);
         PutBoth32(i, Record(i, Ucs2(u"c.bin")) + 2, root);
     }},
    {"a duplicate 8.3 name", Rule::ShortName,
     [](Bytes& i) { i[Record(i, "B.TXT;1") + 33] = std::byte{'A'}; }},
    {"an illegal 8.3 name", Rule::ShortName, [](Bytes& i) { i[Record(i, "B.TXT;1") + 33] = std::byte{'b'}; }},
    {"a wrong Joliet name", Rule::JolietName,
     [](Bytes& i) { i[Record(i, Ucs2(u"b.txt")) + 34] = std::byte{'x'}; }},
    {"a Joliet name with a lone surrogate", Rule::JolietName,
     [](Bytes& i) { i[Record(i, Ucs2(u"b.txt")) + 33] = std::byte{0xD8}; }},
    {"a file's size", Rule::Structure, [](Bytes& i) { PutBoth32(i, Record(i, Ucs2(u"a.txt")) + 10, 4); }},
    {"a record's date", Rule::Date, [](Bytes& i) { i[Record(i, Ucs2(u"a.txt")) + 18] = std::byte{99}; }},
    {"a folder's \".\" record", Rule::Directory,
     [](Bytes& i) {
         // A directory's first record is its "." entry, so the start of the root's extent is the
         // record to change.
         const std::size_t root = std::size_t{Get32(i, kJoliet + 156 + 2)} * 2048;
         PutBoth32(i, root + 2, 5);
     }},
    {"the volume's size", Rule::Volume,
     [](Bytes& i) { PutBoth32(i, kPrimary + 80, Get32(i, kPrimary + 80) + 1); }},
    {"no Joliet escape sequence", Rule::JolietDescriptor, [](Bytes& i) { i[kJoliet + 90] = std::byte{'Z'}; }},
    {"the copyright field naming no file", Rule::JolietDescriptor,
     [](Bytes& i) { i[kJoliet + 703] = std::byte{'X'}; }},
    {"the multi-extent flag on a last section", Rule::MultiExtent,
     [](Bytes& i) { i[Record(i, Ucs2(u"a.txt")) + 25] = std::byte{0x80}; }},
    {"no terminator", Rule::Volume, [](Bytes& i) { i[18 * 2048] = std::byte{3}; }},
};

class MemoryFiles : public isoimage::ContentSource {
public:
    // The returned number is the index in files_, which the tree keeps as the file's content and
    // Open later receives.
    std::uint64_t Add(std::string bytes) {
        files_.push_back(std::move(bytes));
        return files_.size() - 1;
    }
    std::unique_ptr<isoimage::Content> Open(std::uint64_t content) override {
        struct Text : isoimage::Content {
            std::string_view left;
            explicit Text(std::string_view t) : left(t) {}
            // Gives at most `most` bytes and moves on; once the text is used up it returns 0.
            std::size_t Read(std::byte* into, std::size_t most) override {
                const std::size_t n = std::min(most, left.size());
                std::memcpy(into, left.data(), n);
                left.remove_prefix(n);
                return n;
            }
        };
        // The reader views the stored string without copying it. A later Add may move the strings,
        // so an open reader must not be used after one. An unknown number throws.
        return std::make_unique<Text>(files_.at(content));
    }

private:
    std::vector<std::string> files_;
};

// Collects the writer's output in memory in the order it arrives.
class Into : public isoimage::ImageOutput {
public:
    void Write(const std::byte* bytes, std::size_t count) override {
        image.insert(image.end(), bytes, bytes + count);
    }
    Bytes image;
};

// The plants rely on these contents: "bravo" is searched for by its bytes, and the folder names
// Other and Sub fix the path table's layout. The files stay alive with the tree because the
// checker reads them again for each comparison.
struct PlantBase {
    isoimage::Tree tree{u"plant", 1700000000};
    MemoryFiles files;
    Bytes image;
    PlantBase() {
        auto file = [&](std::size_t parent, std::u16string name, std::string bytes) {
            // Taken before the bytes are moved into the store, after which the string's size could
            // no longer be relied on.
            const std::uint64_t size = bytes.size();
            tree.AddFile(parent, std::move(name), size, 1700000100, files.Add(std::move(bytes)));
        };
        file(isoimage::Tree::kRoot, u"a.txt", "alpha");
        file(isoimage::Tree::kRoot, u"b.txt", "bravo");
        const std::size_t sub = tree.AddFolder(isoimage::Tree::kRoot, u"Sub", 1700000200);
        file(sub, u"c.bin", RandomBytes(3000, 9));
        file(tree.AddFolder(sub, u"Deeper", 1700000300), u"d.txt", "delta");
        tree.AddFolder(isoimage::Tree::kRoot, u"Other", 1700000400);
        Into into;
        isoimage::WriteImage(tree, {isoimage::LabelsFor(u"Plant"), 1700000000}, files, into);
        image = std::move(into.image);
    }
};

std::set<std::string> Texts(const std::vector<Violation>& violations) {
    std::set<std::string> texts;
    for (const Violation& v : violations)
        texts.insert(v.text);
    return texts;
}

// Each planted fault is named with its kind: a violation of that rule the good image did not have.
void ExpectEachPlantNamed(const Bytes& good, const isoimage::Tree& tree, isoimage::ContentSource& source,
                          const Plant* plants, std::size_t count, const KnownFaults& known) {
    const std::vector<Violation> before = CheckImage(MemoryImage(good), tree, source);
    // Faults already known for this writer are let through, but anything else stops the test,
    // since a plant proves little on a baseline that is wrong in unknown ways.
    ASSERT_EQ(Describe(Unexpected(before, known)), "");
    const std::set<std::string> old = Texts(before);
    for (std::size_t p = 0; p < count; ++p) {
        // A fresh copy each time, so plants do not add up.
        Bytes image = good;
        plants[p].plant(image);
        // A plant that wrote the value already there would test nothing.
        ASSERT_NE(image, good) << plants[p].name;
        const std::vector<Violation> after = CheckImage(MemoryImage(image), tree, source);
        // Other new violations may come along, as one changed byte can break several rules; one of
        // the expected kind is enough. A violation whose text was already in the baseline does not
        // count, whatever its rule.
        const bool named = std::any_of(after.begin(), after.end(), [&](const Violation& v) {
            return v.rule == plants[p].rule && !old.count(v.text);
        });
        EXPECT_TRUE(named) << plants[p].name << " is not named as a " << RuleName(plants[p].rule)
                           << " fault; found:\n"
                           << Describe(after);
    }
}

TEST(ImageChecker, NamesEachFaultPlantedIntoTheIsoSide) {
    PlantBase base;
    ExpectEachPlantNamed(base.image, base.tree, base.files, kIsoPlants, std::size(kIsoPlants), kOurWriter);
}

// Faults of the UDF side, planted into an image with a UDF bridge.
const Plant kUdfPlants[] = {
    {"a byte of a tag", Rule::UdfTag, [](Bytes& i) { i[Tagged(i, 256) + 6] ^= std::byte{1}; }},
    {"a byte of a descriptor's body", Rule::UdfTag,
     [](Bytes& i) { i[Tagged(i, 256) + 305] ^= std::byte{1}; }},
    {"a tag's location", Rule::UdfTag,
     [](Bytes& i) {
         // The location at offset 12 is part of the tag. With the checksum made right again, the
         // location alone is wrong.
         const std::size_t fe = FileEntryOf(i, 5);
         Put32(i, fe + 12, Get32(i, fe + 12) + 1);
         Retag(i, fe);
     }},
    {"a file identifier's CRC", Rule::UdfTag, [](Bytes& i) { i[Tagged(i, 257, 1) + 8] ^= std::byte{0x10}; }},
    {"no anchor at the end", Rule::UdfAnchor,
     [](Bytes& i) { std::fill(i.end() - 2048, i.end(), std::byte{0}); }},
    {"the anchor at 256", Rule::UdfAnchor, [](Bytes& i) { i[256 * 2048] = std::byte{3}; }},
    {"the reserve sequence differing", Rule::UdfSequence,
     [](Bytes& i) {
         // Identifier 6 is the logical volume descriptor. The first one found belongs to the main
         // sequence and the second to the reserve; it is retagged so that it stays valid in itself
         // and merely differs from its twin.
         const std::size_t reserve = Tagged(i, 6, 1);
         i[reserve + 100] ^= std::byte{1};
         Retag(i, reserve);
     }},
    {"the integrity descriptor's file count", Rule::UdfIntegrity,
     [](Bytes& i) {
         const std::size_t lvid = Tagged(i, 9);
         // The tables at 80 take 8 bytes for a single partition, 4 for free space and 4 for size.
         // Then comes a 32-byte entity identifier, and after it the file count, at offset 120.
         Put32(i, lvid + 80 + 8 + 32, Get32(i, lvid + 80 + 8 + 32) + 1);
         Retag(i, lvid);
     }},
    {"an open integrity descriptor", Rule::UdfIntegrity,
     [](Bytes& i) {
         const std::size_t lvid = Tagged(i, 9);
         // The integrity type at 28 is 0 for open and 1 for closed.
         Put32(i, lvid + 28, 0);
         Retag(i, lvid);
     }},
    {"a file identifier's name", Rule::UdfName,
     [](Bytes& i) {
         for (int n = 0;; ++n) {
             const std::size_t fid = Tagged(i, 257, n);
             // The name follows the 38 fixed bytes and the implementation use, whose length is at
             // 36; only that length's low byte is read, so it must stay below 256.
             const std::size_t name = fid + 38 + (std::to_integer<std::size_t>(i[fid + 36]));
             // Byte 19 is the name's length. The entry for the parent folder has none and is
             // passed over. A name's first byte tells how its characters are encoded, so the
             // change goes to the byte after it.
             if (std::to_integer<unsigned>(i[fid + 19]) > 1) {
                 i[name + 1] ^= std::byte{1};
                 Retag(i, fid);
                 return;
             }
         }
     }},
    {"a file's extent elsewhere", Rule::UdfExtent,
     [](Bytes& i) {
         const std::size_t fe = FileEntryOf(i, 5);
         // Allocation descriptors follow the 176 fixed bytes and the extended attributes, whose
         // length is at 168. In a descriptor the length comes first and the block position at
         // offset 4, so adding 1 moves the extent by one block.
         const std::size_t ad = fe + 176 + Get32(i, fe + 168);
         Put32(i, ad + 4, Get32(i, ad + 4) + 1);
         Retag(i, fe);
     }},
    {"a unique id twice", Rule::UdfFileEntry,
     [](Bytes& i) {
         // The first file entry is the root's; its 8-byte unique id at offset 160 is copied over
         // the file's.
         const std::size_t one = FileEntryOf(i, 5), other = Tagged(i, 261);
         std::copy_n(i.begin() + static_cast<std::ptrdiff_t>(other + 160), 8,
                     i.begin() + static_cast<std::ptrdiff_t>(one + 160));
         Retag(i, one);
     }},
    {"a file entry's size", Rule::UdfFileEntry,
     [](Bytes& i) {
         const std::size_t fe = FileEntryOf(i, 5);
         // The file has 5 bytes, so 6 contradicts the tree while the tag stays valid.
         Put32(i, fe + 56, 6);
         Retag(i, fe);
     }},
    {"a folder's link count", Rule::UdfFileEntry,
     [](Bytes& i) {
         const std::size_t root = Tagged(i, 261); // the first file entry: the root's
         // The low byte of the link count; the root has just two subfolders, far too few for 9.
         i[root + 48] = std::byte{9};
         Retag(i, root);
     }},
    {"no NSR descriptor", Rule::UdfRecognition, [](Bytes& i) { i[Find(i, "NSR0") + 3] = std::byte{'X'}; }},
};

TEST(ImageChecker, NamesEachFaultPlantedIntoTheUdfSide) {
    Scratch scratch;
    scratch.Put("disc/a.txt", "alpha");
    scratch.Put("disc/b.txt", "bravo");
    scratch.Put("disc/Sub/c.bin", RandomBytes(3000, 9));
    scratch.Put("disc/Sub/Deeper/d.txt", "delta");
    scratch.Folder("disc/Other");
    const std::string iso = scratch.Path("disc.iso");
    ASSERT_EQ(Shell("genisoimage -quiet -J -r -udf -o '" + iso + "' '" + scratch.Path("disc") + "'"), 0);
    // Supplies both the tree and the files' bytes from the folder the image was made of, so the
    // folder must stay unchanged, and `scratch` alive, until the checks are done.
    posixfolder::FolderSource source(scratch.Path("disc"));
    ExpectEachPlantNamed(Load(iso), source.Tree(), source, kUdfPlants, std::size(kUdfPlants), kGenisoimage);
}

} // namespace
