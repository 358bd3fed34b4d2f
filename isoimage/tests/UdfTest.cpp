// The UDF tree of the image, read back by a small reader of our own (tags, CRCs, the descriptor sequences,
// file entries and identifiers) against the Joliet tree and the folder, and by udfinfo and 7-Zip.
#include "isoimage/Udf.h"
#include "base/Failure.h"
#include "isoimage/Limits.h"
#include "isoimage/Writer.h"
#include "isoimage/tests/PosixFolder.h"
#include "isoimage/tests/Scratch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>

namespace {

namespace fs = std::filesystem;
using namespace isoimage;

// 64 bits wide, so that a 32-bit sector number times this does not wrap for images over 4 GiB.
constexpr std::uint64_t kSector = kSectorBytes;

// --- The image's bytes -------------------------------------------------------------------------------

// Reads a range of the image; shorter at its end.
using Reader = std::function<std::string(std::uint64_t offset, std::size_t count)>;

// at() throws when a read came back short, so a truncated image fails the test instead of yielding
// stray values. The cast keeps bytes from 0x80 up positive: E9 is 233.
unsigned U8(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b.at(at));
}
// Little-endian, as UDF and the first half of ISO 9660's double fields are stored: 02 01 gives
// 0x0102.
std::uint32_t U16(const std::string& b, std::size_t at) {
    return U8(b, at) | U8(b, at + 1) << 8;
}
// Big-endian, for the 16-bit units of Joliet and UDF names: 04 23 gives U+0423.
std::uint32_t U16Be(const std::string& b, std::size_t at) {
    return U8(b, at) << 8 | U8(b, at + 1);
}
std::uint32_t U32(const std::string& b, std::size_t at) {
    return U16(b, at) | U16(b, at + 2) << 16;
}
// The high half is widened before the shift; shifting a 32-bit value by 32 would be undefined.
std::uint64_t U64(const std::string& b, std::size_t at) {
    return U32(b, at) | std::uint64_t{U32(b, at + 4)} << 32;
}

// CRC-16/CCITT bit by bit, apart from the writer's table.
std::uint16_t Crc(const std::string& bytes) {
    unsigned crc = 0;
    for (unsigned char c : bytes) {
        // Each byte enters at bits 8 to 15. Bits pushed above 15 stay in `crc` but are not tested,
        // and the final cast drops them.
        crc ^= c << 8;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
    }
    return static_cast<std::uint16_t>(crc);
}

// --- A UDF reader --------------------------------------------------------------------------------------

struct UdfEntry {
    bool folder = false;
    // This and `compression` come from the identifier in the parent folder, not from the file
    // entry. FileEntry leaves them at their defaults and Walk fills them in, so the root keeps the
    // defaults.
    bool hidden = false;
    unsigned compression = 0; // of its identifier
    std::uint64_t size = 0;
    // A file of 1 GiB or more needs several of these, because one length field has 30 bits.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> extents; // absolute sector, bytes
    std::uint64_t uniqueId = 0;
    // Kept raw: the type and time zone are at offset 0 and the year at offset 2, both 16 bits.
    std::string modified; // the 12 bytes
    unsigned links = 0;
};

// Reads the whole structure in its constructor: recognition area, anchors, both descriptor
// sequences, integrity descriptor, file set, then the tree. Mismatches are reported with EXPECT
// and reading goes on, so a caller should look at HasFailure before trusting the entries.
class UdfReader {
public:
    explicit UdfReader(Reader read, std::uint64_t imageBytes)
        : read_(std::move(read)), sectors_(imageBytes / kSector) {
        // The recognition descriptors start at sector 16, one per sector; the five-letter
        // identifier follows a type byte.
        const std::string vrs = read_(16 * kSector, 6 * kSector);
        for (int i = 0; i < 6; ++i)
            recognition_.push_back(vrs.substr(i * kSector + 1, 5));
        // One anchor is at sector 256, the other in the last sector. Their tags hold their own
        // locations and so differ; bytes 16 to 31, the two extents they point to, must agree.
        const std::string first = Tagged(256, 2, 256);
        const std::string last = Tagged(sectors_ - 1, 2, sectors_ - 1);
        EXPECT_EQ(first.substr(16, 16), last.substr(16, 16)) << "the anchors differ";
        // An extent is stored as length, then location: the main one at 16 and 20, the reserve one
        // at 24 and 28.
        const std::uint32_t mainAt = U32(first, 20), mainBytes = U32(first, 16);
        const std::uint32_t reserveAt = U32(first, 28);
        EXPECT_GE(mainBytes, 16 * kSector);
        main_ = Sequence(mainAt);
        const auto reserve = Sequence(reserveAt);
        EXPECT_EQ(main_.size(), reserve.size());
        // Both copies must say the same from byte 16 on. The first 16 bytes are the tag, which
        // differs because it holds the sector.
        for (std::size_t i = 0; i < std::min(main_.size(), reserve.size()); ++i)
            EXPECT_EQ(main_[i].substr(16), reserve[i].substr(16)) << "reserve descriptor " << i;
        for (const std::string& d : main_) {
            // The partition descriptor. Its start turns block numbers into absolute sectors, so
            // this loop has to finish before the file set or any entry is read.
            if (U16(d, 0) == 5) {
                partitionStart_ = U32(d, 188);
                partitionBlocks_ = U32(d, 192);
                EXPECT_EQ(d.substr(25, 6), "+NSR02");
            }
            // The logical volume descriptor, which leads to the file set and to the integrity
            // descriptor.
            if (U16(d, 0) == 6) {
                EXPECT_EQ(U32(d, 212), kSector);
                EXPECT_EQ(d.substr(217, 19), "*OSTA UDF Compliant");
                // The revision sits after the flag byte and 23 identifier bytes of the field at
                // 216; 0x0102 is UDF 1.02.
                EXPECT_EQ(U16(d, 216 + 24), 0x0102u);
                fileSetBlock_ = U32(d, 252);
                integritySector_ = U32(d, 436);
                logical_ = d;
            }
        }
        integrity_ = Tagged(integritySector_, 9, integritySector_);
        // Inside the partition a tag holds the block counted from the partition's start, while the
        // read needs the absolute sector, hence the two different numbers. Descriptors outside it,
        // such as the one above, hold the absolute sector.
        const std::string fileSet = Tagged(partitionStart_ + fileSetBlock_, 256, fileSetBlock_);
        Walk(U32(fileSet, 404), u"", 0, true);
    }

    const std::map<std::u16string, UdfEntry>& Entries() const { return entries_; }
    const std::vector<std::string>& Recognition() const { return recognition_; }
    const std::vector<std::string>& MainSequence() const { return main_; }
    const std::string& Integrity() const { return integrity_; }
    std::uint64_t PartitionStart() const { return partitionStart_; }
    std::uint64_t PartitionEnd() const { return partitionStart_ + partitionBlocks_; }
    std::uint32_t FileSetBlock() const { return fileSetBlock_; }

    // Joins the extents in order, for a file's contents as well as for a folder's identifiers. The
    // result is held in memory, so the 4 GiB file is checked by ranges instead.
    std::string Bytes(const UdfEntry& entry) const {
        std::string bytes;
        for (const auto& [sector, length] : entry.extents)
            bytes += read_(sector * kSector, static_cast<std::size_t>(length));
        return bytes;
    }

private:
    // A descriptor whose tag must be whole: its id, checksum, CRC and location.
    std::string Tagged(std::uint64_t sector, unsigned id, std::uint64_t location,
                       std::size_t offset = 0) const {
        const std::string d = read_(sector * kSector + offset, kSector);
        Check(d, id, location, sector);
        return d;
    }

    static void Check(const std::string& d, unsigned id, std::uint64_t location, std::uint64_t sector) {
        EXPECT_EQ(U16(d, 0), id) << "at sector " << sector;
        EXPECT_EQ(U16(d, 2), 2u) << "version at sector " << sector;
        unsigned sum = 0;
        // Byte 4 holds the checksum itself and is left out; the other fifteen are added modulo
        // 256.
        for (int i = 0; i < 16; ++i)
            sum += i == 4 ? 0 : U8(d, i);
        EXPECT_EQ(sum & 0xFF, U8(d, 4)) << "checksum at sector " << sector;
        // The CRC covers as many bytes after the tag as the tag says. The callers check that
        // length where the descriptor's true size is known, since a short one would leave fields
        // uncovered.
        const std::size_t crcLength = U16(d, 10);
        EXPECT_EQ(Crc(d.substr(16, crcLength)), U16(d, 8)) << "CRC at sector " << sector;
        EXPECT_EQ(U32(d, 12), location) << "location at sector " << sector;
    }

    std::vector<std::string> Sequence(std::uint32_t at) const {
        std::vector<std::string> found;
        for (std::uint32_t sector = at; sector < at + 16; ++sector) {
            const std::string d = read_(sector * kSector, kSector);
            // The descriptor's own id is passed in, so here the check is on version, checksum, CRC
            // and location. The order of the ids is for the caller to compare.
            Check(d, U16(d, 0), sector, sector);
            found.push_back(d);
            // 8 is the terminator. Sectors behind it are not read, as they need not hold
            // descriptors.
            if (U16(d, 0) == 8)
                break;
        }
        EXPECT_EQ(U16(found.back(), 0), 8u) << "no terminator";
        return found;
    }

    // Turns the file entry at a partition block into an UdfEntry with absolute extents, and checks
    // that its lengths agree with each other.
    UdfEntry FileEntry(std::uint32_t block) const {
        const std::string d = Tagged(partitionStart_ + block, 261, block);
        UdfEntry entry;
        // File type 4 is a folder and 5 a plain file.
        entry.folder = U8(d, 27) == 4;
        EXPECT_TRUE(U8(d, 27) == 4 || U8(d, 27) == 5);
        // The low three flag bits tell the form of the extent list. 0 means the 8-byte descriptors
        // that the loop below steps through.
        EXPECT_EQ(U16(d, 34) & 7, 0u) << "short allocation descriptors";
        entry.links = U16(d, 48);
        entry.size = U64(d, 56);
        entry.modified = d.substr(84, 12);
        entry.uniqueId = U64(d, 160);
        const std::uint32_t ea = U32(d, 168), ad = U32(d, 172);
        // The CRC must reach the end of the extent list: with no extended attributes and one
        // extent that is 176 + 0 + 8 - 16 = 168 bytes.
        EXPECT_EQ(U16(d, 10), 176 + ea + ad - 16);
        std::uint64_t total = 0;
        for (std::uint32_t at = 176 + ea; at < 176 + ea + ad; at += 8) {
            // The top two bits are the extent's type and the other 30 its length.
            const std::uint32_t length = U32(d, at);
            EXPECT_EQ(length >> 30, 0u) << "recorded and allocated, under 2^30 bytes";
            // A partly used block counts as a whole one: with 2048-byte sectors, 2049 bytes take
            // 2.
            EXPECT_LE(U32(d, at + 4) + (length + kSector - 1) / kSector, partitionBlocks_)
                << "outside the partition";
            entry.extents.emplace_back(partitionStart_ + U32(d, at + 4), length);
            total += length;
        }
        EXPECT_EQ(total, entry.size);
        // The recorded block count is rounded up as well; an empty file has 0 blocks and no
        // extents.
        EXPECT_EQ(U64(d, 64), (entry.size + kSector - 1) / kSector);
        return entry;
    }

    // Reads a folder's identifiers to the end, then goes down into the subfolders noted on the
    // way. `path` is the key of this folder in entries_, and `parentBlock` is where its parent
    // identifier must point.
    void Walk(std::uint32_t block, const std::u16string& path, std::uint32_t parentBlock, bool root) {
        UdfEntry folder = FileEntry(block);
        EXPECT_TRUE(folder.folder) << "at block " << block;
        const std::string ids = Bytes(folder);
        // The base for the identifiers' tag locations, which takes a folder's blocks to be
        // contiguous.
        const std::uint64_t firstBlock =
            folder.extents.empty() ? 0 : folder.extents[0].first - partitionStart_;
        std::size_t at = 0;
        bool first = true;
        std::vector<std::pair<std::u16string, std::uint32_t>> folders;
        while (at < ids.size()) {
            const std::string d = ids.substr(at);
            // Identifiers are packed without regard to sector ends. The tag names the block in
            // which one begins: with 2048-byte sectors, offset 2100 lies in firstBlock + 1.
            Check(d, 257, firstBlock + at / kSector, firstBlock + at / kSector);
            const unsigned characteristics = U8(d, 18);
            const std::size_t nameBytes = U8(d, 19);
            const std::uint32_t target = U32(d, 24);
            const std::size_t implementation = U16(d, 36);
            const std::string name = d.substr(38 + implementation, nameBytes);
            // Identifiers are padded to four bytes: with a 10-byte name and no implementation use,
            // (38 + 10 + 3) / 4 * 4 = 48, and the CRC then covers 32.
            const std::size_t bytes = (38 + implementation + nameBytes + 3) / 4 * 4;
            EXPECT_EQ(U16(d, 10), bytes - 16);
            at += bytes;
            if (first) {
                // 0x0A is the folder bit 2 with the parent bit 8. This identifier has no name, so
                // it must be passed over before the name's first byte is read.
                EXPECT_EQ(characteristics, 0x0Au) << "the parent comes first";
                // The root has nothing above it and names itself as its parent.
                EXPECT_EQ(target, root ? block : parentBlock);
                first = false;
                continue;
            }
            std::u16string decoded;
            // The first byte gives the bits per unit, 8 or 16, and thereby the step through the
            // rest of the name. 16-bit units are big-endian.
            const unsigned compression = U8(name, 0);
            EXPECT_TRUE(compression == 8 || compression == 16);
            for (std::size_t i = 1; i < name.size(); i += compression / 8)
                decoded.push_back(static_cast<char16_t>(compression == 8 ? U8(name, i) : U16Be(name, i)));
            const std::u16string child = path.empty() ? decoded : path + u"/" + decoded;
            UdfEntry entry = FileEntry(target);
            EXPECT_EQ(entry.folder, (characteristics & 2) != 0);
            // The identifier repeats the unique id in 32 bits, so this also requires the file
            // entry's 64-bit id to fit there.
            EXPECT_EQ(U32(d, 32), entry.uniqueId) << "the identifier's unique id";
            entry.hidden = (characteristics & 1) != 0;
            entry.compression = compression;
            EXPECT_TRUE(entries_.emplace(child, entry).second) << "twice: " << fs::path(child).string();
            if (entry.folder)
                folders.emplace_back(child, target);
        }
        // One link for the folder itself and one for the parent identifier in each subfolder.
        EXPECT_EQ(folder.links, 1 + folders.size());
        // Other folders were entered by their parent, with the hidden bit and compression from the
        // identifier. The root has no such identifier and is added here, under the empty path.
        if (root)
            entries_[path] = folder;
        for (const auto& [child, target] : folders)
            Walk(target, child, block, false);
    }

    Reader read_;
    // Whole sectors in the image; the last one holds the second anchor.
    std::uint64_t sectors_;
    std::vector<std::string> recognition_;
    std::vector<std::string> main_;
    std::string logical_;
    std::string integrity_;
    std::uint64_t partitionStart_ = 0, partitionBlocks_ = 0;
    std::uint32_t fileSetBlock_ = 0, integritySector_ = 0;
    // Keyed by path with '/' between names and none in front; the root is the empty key.
    std::map<std::u16string, UdfEntry> entries_;
};

// --- The Joliet tree, as far as the comparison needs it ------------------------------------------------

struct IsoFile {
    bool folder = false;
    unsigned flags = 0; // of the last record
    // One pair per directory record, first sector and bytes, in the order of the records.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> extents;
};

// Walks the tree of the descriptor at `descriptorSector` (16 primary, 17 Joliet).
std::map<std::u16string, IsoFile> IsoTree(const Reader& read, std::uint64_t descriptorSector) {
    const bool joliet = descriptorSector == 17;
    std::map<std::u16string, IsoFile> files;
    std::function<void(std::uint64_t, std::uint64_t, const std::u16string&)> walk =
        [&](std::uint64_t lba, std::uint64_t bytes, const std::u16string& path) {
            const std::string dir = read(lba * kSector, static_cast<std::size_t>(bytes));
            std::size_t at = 0;
            int record = 0;
            while (at < dir.size()) {
                const unsigned length = U8(dir, at);
                // A record does not cross a sector's end. A zero length marks unused space, so
                // reading goes on at the next sector: with 2048-byte sectors, from 1990 to 2048.
                if (length == 0) {
                    at = (at / kSector + 1) * kSector;
                    continue;
                }
                const std::string r = dir.substr(at, length);
                at += length;
                // The first two records are the folder itself and its parent; following them would
                // never end.
                if (record++ < 2)
                    continue;
                std::u16string name;
                const std::size_t idBytes = U8(r, 32);
                // Joliet names are 16-bit big-endian units, primary names single bytes. Primary
                // file names keep their version, such as ";1".
                for (std::size_t i = 0; i < idBytes; i += joliet ? 2 : 1)
                    name.push_back(static_cast<char16_t>(joliet ? U16Be(r, 33 + i) : U8(r, 33 + i)));
                const std::u16string child = path.empty() ? name : path + u"/" + name;
                // A file of several extents has one record for each under the same name. They meet
                // in one IsoFile, whose flags end up as those of the last record.
                IsoFile& file = files[child];
                file.folder = (U8(r, 25) & 2) != 0;
                file.flags = U8(r, 25);
                file.extents.emplace_back(U32(r, 2), U32(r, 10));
                if (file.folder)
                    walk(U32(r, 2), U32(r, 10), child);
            }
        };
    const std::string d = read(descriptorSector * kSector, kSector);
    // The descriptor holds the root's own directory record at offset 156, so the fields at 2 and
    // 10 are read as in any other record.
    walk(U32(d, 156 + 2), U32(d, 156 + 10), u"");
    return files;
}

// --- Fixtures --------------------------------------------------------------------------------------------

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

Reader FileReader(const std::string& path) {
    // Opens the file on each call, so the Reader can be copied freely and holds no descriptor
    // between reads.
    return [path](std::uint64_t offset, std::size_t count) {
        std::string bytes(count, '\0');
        const int fd = ::open(path.c_str(), O_RDONLY);
        const ssize_t n = ::pread(fd, bytes.data(), count, static_cast<off_t>(offset));
        ::close(fd);
        // A failed read gives an empty string and one at the image's end a short one; U8 then
        // throws on what is missing.
        bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return bytes;
    };
}

// Returns what the command printed. `status` gets the wait status from pclose, which is zero on
// success but is not the plain exit code.
std::string Shell(const std::string& command, int* status = nullptr) {
    std::string output;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    std::array<char, 4096> buffer{};
    // The pipe is drained before pclose; otherwise a command with much output could be cut off.
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        output.append(buffer.data(), n);
    const int result = ::pclose(pipe);
    if (status != nullptr)
        *status = result;
    return output;
}

std::string Utf8(const std::u16string& text) {
    return fs::path(text).string();
}

// The folder's entries by path, '/' between names, as UTF-16.
std::map<std::u16string, std::string> FolderEntries(const std::string& folder) {
    std::map<std::u16string, std::string> found; // path, bytes ("" and a folder mark for folders)
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::u16string path = fs::relative(e.path(), folder).u16string();
        // The mark starts with a zero byte, so its length must be given. It keeps an empty folder
        // apart from an empty file.
        found[path] = e.is_directory() ? std::string("\0folder", 7) : FileBytes(e.path().string());
    }
    return found;
}

// Holds nine files, a count the test below expects from the integrity descriptor and from udfinfo.
// The folder count there depends on this tree too, so a change here must be carried over.
void MakeNamesFolder(const Scratch& s) {
    s.Put("disc/Autorun.inf", "[autorun]\r\nopen=installer.exe\r\n");
    s.Put("disc/installer.exe", RandomBytes(70000, 1));
    s.Put("disc/Inst01/\u05D4\u05EA\u05E7\u05E0\u05D4.exe", RandomBytes(3 * 1048576 + 123, 2)); // Hebrew
    s.Put("disc/Inst01/\u0423\u0441\u0442\u0430\u043D\u043E\u0432\u043A\u0430.txt", "russian");
    s.Put("disc/Inst01/Caf\u00E9 \u00FF.txt", "latin-1");
    s.Put("disc/Inst02/\U0001F4BF disc.bin", RandomBytes(2048, 3)); // beyond the BMP
    s.Put("disc/Inst02/zero.txt", "");
    s.Put("disc/Inst02/.settings", "hidden");
    fs::create_directories(s.Path("disc/Inst03/empty"));
    // The root counts as level 1, so the chain starts at 2 and the file lies in the deepest folder
    // allowed.
    std::string deep = "disc";
    for (int level = 2; level <= kMaxDepth; ++level)
        deep += "/level" + std::to_string(level);
    s.Put(deep + "/deepest.txt", "deep");
    // Dates: one past 2038, one before 1970.
    const auto date = [&](const std::string& relative, std::time_t t) {
        const struct timespec times[2] = {{t, 0}, {t, 0}};
        ::utimensat(AT_FDCWD, s.Path(relative).c_str(), times, 0);
    };
    // Dates are set once the files are written, since writing would put them back to the present.
    date("disc/Inst01/Caf\u00E9 \u00FF.txt", 2524608000); // 2050-01-01
    date("disc/Inst02/zero.txt", -86400 * 365);           // 1969-01-01
}

// --- The tests -----------------------------------------------------------------------------------------

TEST(Udf, Crc16IsTheCcittOneFromZero) {
    // The check value of CRC-16/XMODEM, the polynomial and start ECMA-167 names.
    const std::string text = "123456789";
    EXPECT_EQ(udf::Crc16(reinterpret_cast<const std::byte*>(text.data()), text.size()), 0x31C3);
    // No bytes leave the start value, which is zero, and the null pointer is not to be read.
    EXPECT_EQ(udf::Crc16(nullptr, 0), 0);
}

TEST(Udf, NamesTakeEightBitsWhileEveryUnitFitsElseSixteen) {
    struct Case {
        std::u16string name;
        std::string bytes;
    };
    // Expected bytes start with 8 or 16, the bits per unit. U+00FF still fits eight bits, while
    // one U+0100 turns the whole name to sixteen, so the "a" before it becomes 00 61. Strings with
    // a zero byte give their length, and the split literals keep a hex escape from swallowing the
    // letter after it.
    const Case cases[] = {
        {u"setup.exe", "\x08setup.exe"},
        {u"Caf\u00E9\u00FF", std::string("\x08"
                                         "Caf\xE9\xFF")},
        {u"a\u0100", std::string("\x10\x00"
                                 "a\x01\x00",
                                 5)},
        {u"\u0423\u0441", std::string("\x10\x04\x23\x04\x41", 5)},
        {u"\U0001F4BF", std::string("\x10\xD8\x3D\xDC\xBF", 5)}, // a surrogate pair, both units
    };
    for (const Case& c : cases) {
        std::array<std::byte, 200> out{};
        const std::size_t n = udf::CompressedName(c.name, out.data());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()), n), c.bytes) << Utf8(c.name);
    }
}

// Writes one image with UDF asked for and compares it three ways: with the folder on disk, with
// both ISO trees inside it, and with what other programs read from it.
TEST(Udf, TheTreeHoldsTheJolietTreeOverTheSameBytesWithWholeTags) {
    Scratch s;
    MakeNamesFolder(s);
    const std::string iso = s.Path("disc.iso");
    const auto written = posixfolder::WriteFolderImage(s.Path("disc"), iso, u"\u05D3\u05D9\u05E1\u05E7 UDF",
                                                       1767225600, nullptr, true);
    ASSERT_TRUE(written.has_value());
    ASSERT_EQ(*written, fs::file_size(iso));
    const Reader read = FileReader(iso);
    UdfReader udf(read, *written);
    // The reader's own findings do not stop the test; without this a broken structure would bring
    // a flood of failures that follow from it.
    if (testing::Test::HasFailure())
        return;

    // Sectors 16 to 18 are the ISO side: the primary descriptor, the Joliet one and the
    // terminator. The UDF marks must follow at once.
    EXPECT_EQ(udf.Recognition(),
              (std::vector<std::string>{"CD001", "CD001", "CD001", "BEA01", "NSR02", "TEA01"}));
    std::vector<unsigned> ids;
    for (const std::string& d : udf.MainSequence())
        ids.push_back(U16(d, 0));
    EXPECT_EQ(ids, (std::vector<unsigned>{1, 4, 5, 6, 7, 8}));
    // Readers and mastering tools look for the file set at the partition's first block, whatever the
    // logical volume says; its terminator follows it.
    EXPECT_EQ(udf.FileSetBlock(), 0u);
    // Sixteen bytes are enough, as just the tag's id is looked at.
    EXPECT_EQ(U16(read((udf.PartitionStart() + 1) * kSector, 16), 0), 8u) << "the file set's terminator";

    // Every entry of the folder, by its own name, and nothing else; each file's bytes.
    const auto folder = FolderEntries(s.Path("disc"));
    // Paths met in the UDF tree. The loop checks that each is in the folder; the one after it
    // checks the other direction.
    std::set<std::u16string> seen;
    std::set<std::uint64_t> uniqueIds;
    for (const auto& [path, entry] : udf.Entries()) {
        if (path.empty()) {
            EXPECT_EQ(entry.uniqueId, 0u) << "the root's";
            continue;
        }
        seen.insert(path);
        const auto it = folder.find(path);
        if (it == folder.end()) {
            ADD_FAILURE() << "not in the folder: " << Utf8(path);
            continue;
        }
        EXPECT_EQ(entry.folder, it->second == std::string("\0folder", 7)) << Utf8(path);
        // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of contents.
        if (!entry.folder)
            EXPECT_TRUE(udf.Bytes(entry) == it->second) << Utf8(path) << " differs";
        const std::u16string name = fs::path(path).filename().u16string();
        // Surrogates are above 0xFF too, so the name with an emoji counts as wide, while the one
        // with U+00E9 and U+00FF stays at eight bits.
        const bool wide = std::any_of(name.begin(), name.end(), [](char16_t c) { return c > 0xFF; });
        EXPECT_EQ(entry.compression, wide ? 16u : 8u) << Utf8(path);
        EXPECT_EQ(entry.hidden, name.front() == u'.') << Utf8(path);
        // In UDF the ids below 16 are set aside; the root's 0 was dealt with above.
        EXPECT_GE(entry.uniqueId, 16u);
        EXPECT_TRUE(uniqueIds.insert(entry.uniqueId).second) << "unique id twice: " << entry.uniqueId;
    }
    for (const auto& [path, bytes] : folder)
        EXPECT_TRUE(seen.contains(path)) << "missing: " << Utf8(path);
    // The set is sorted, so its last element is the highest id in use. The next free one must lie
    // beyond it.
    EXPECT_GT(U64(udf.Integrity(), 40), *uniqueIds.rbegin()) << "the next unique id";
    // The counts follow a 32-byte identifier in the implementation use, which begins at 88 when
    // there is one partition.
    EXPECT_EQ(U32(udf.Integrity(), 88 + 32), 9u) << "files";
    EXPECT_EQ(U32(udf.Integrity(), 88 + 36), 12u) << "folders, the root counted";

    // The Joliet tree names the same entries and points at the same sectors; so does the primary
    // tree, and both mark the hidden file.
    const auto joliet = IsoTree(read, 17);
    // The UDF map has an entry for the root and the Joliet map has none, hence the one less.
    ASSERT_EQ(joliet.size(), udf.Entries().size() - 1);
    for (const auto& [path, file] : joliet) {
        const auto it = udf.Entries().find(path);
        ASSERT_NE(it, udf.Entries().end()) << Utf8(path);
        const UdfEntry& entry = it->second;
        EXPECT_EQ((file.flags & 1) != 0, entry.hidden) << Utf8(path);
        // An empty file has no UDF extent to compare, and front() on the empty list would be
        // undefined.
        if (!file.folder && entry.size > 0)
            EXPECT_EQ(file.extents.front().first, entry.extents.front().first) << Utf8(path);
    }
    const auto primary = IsoTree(read, 16);
    // Counted instead of looked up, because primary names are changed from the folder's. The one
    // hidden entry is .settings.
    EXPECT_EQ(std::count_if(primary.begin(), primary.end(),
                            [](const auto& f) { return (f.second.flags & 1) != 0; }),
              1);

    // The dates are the files' own, within the years the ISO records hold, in UTC.
    const auto year = [&](const std::u16string& path) { return U16(udf.Entries().at(path).modified, 2); };
    EXPECT_EQ(year(u"Inst01/Caf\u00E9 \u00FF.txt"), 2050u);
    EXPECT_EQ(year(u"Inst02/zero.txt"), 1969u);
    // The top four bits are the type, 1 for local time, and the low twelve the offset from UTC in
    // minutes, here 0.
    EXPECT_EQ(U16(udf.Entries().at(u"Inst02/zero.txt").modified, 0), 0x1000u);

    // The readers of others.
    int status = 0;
    const std::string info = Shell("udfinfo '" + iso + "'", &status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_NE(info.find("udfrev=1.02"), std::string::npos) << info;
    EXPECT_NE(info.find("integrity=closed"), std::string::npos) << info;
    EXPECT_NE(info.find("numfiles=9\n"), std::string::npos) << info;
    const std::string out = s.Path("7z");
    const std::string extracted = Shell("7z x -tudf -y '-o" + out + "' '" + iso + "'", &status);
    ASSERT_EQ(status, 0) << extracted;
    // Compares paths and contents in both directions at once, empty folders included.
    EXPECT_EQ(FolderEntries(out), folder) << "7-Zip's UDF tree differs from the folder";
    // The ISO 9660 and Joliet trees of the bridge, as the readers of those see them.
    const std::string iso9660 =
        Shell(std::string("python3 ") + TRELLIS_SOURCE_DIR + "/isoimage/tests/read_back.py '" + iso + "' '" +
                  s.Path("disc") + "'",
              &status);
    EXPECT_EQ(status, 0) << iso9660;
}

// A file whose bytes are known at its start and end and zero between, and the image written sparsely.
class BigSource : public ContentSource {
public:
    static constexpr std::size_t kMark = 4096;
    static std::string Head() { return RandomBytes(kMark, 11); }
    static std::string Tail() { return RandomBytes(kMark, 12); }

    explicit BigSource(std::uint64_t size) : size_(size) {}
    // Content 0 is the big file and any other number the small one, matching the numbers the test
    // gives to AddFile.
    std::unique_ptr<Content> Open(std::uint64_t content) override {
        struct Bytes : Content {
            std::uint64_t size, at = 0;
            std::string head = Head(), tail = Tail(), small = "after the big one";
            bool big;
            // 17 is the length of `small`. The big size must exceed both marks together, or head
            // and tail would overlap.
            Bytes(std::uint64_t s, bool b) : size(b ? s : 17), big(b) {}
            std::size_t Read(std::byte* into, std::size_t most) override {
                // Gives what is left at most, so a read at the end returns 0.
                const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(most, size - at));
                for (std::size_t i = 0; i < n;) {
                    const std::uint64_t p = at + i;
                    if (!big) {
                        into[i] = std::byte(small[p]);
                        ++i;
                    } else if (p < kMark) {
                        into[i++] = std::byte(head[p]);
                    } else if (p >= size - kMark) {
                        into[i++] = std::byte(tail[p - (size - kMark)]);
                    } else {
                        // Fills zeros in one go up to the tail or the buffer's end, whichever
                        // comes first; byte by byte, 4 GiB would be slow.
                        const std::size_t run =
                            static_cast<std::size_t>(std::min<std::uint64_t>(n - i, size - kMark - p));
                        std::memset(into + i, 0, run);
                        i += run;
                    }
                }
                at += n;
                return n;
            }
        };
        return std::make_unique<Bytes>(size_, content == 0);
    }

private:
    std::uint64_t size_;
};

// Leaves holes where a whole buffer is zero, so an image of over 4 GiB takes little room on a file
// system with sparse files.
class SparseFile : public ImageOutput {
public:
    explicit SparseFile(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644)) {}
    ~SparseFile() override { ::close(fd_); }
    void Write(const std::byte* bytes, std::size_t count) override {
        static const std::vector<std::byte> none(1 << 20);
        bool zeros = true;
        // Compares in pieces of at most 1 MiB, the size of the zero block, and stops at the first
        // piece that differs.
        for (std::size_t at = 0; at < count && zeros; at += none.size())
            zeros = std::memcmp(bytes + at, none.data(), std::min(none.size(), count - at)) == 0;
        if (!zeros)
            ASSERT_EQ(::pwrite(fd_, bytes, count, static_cast<off_t>(at_)), static_cast<ssize_t>(count));
        // The position moves on for skipped zeros too, and ftruncate stretches the file to it.
        // Without that, zeros at the end would be missing from its size.
        at_ += count;
        ASSERT_EQ(::ftruncate(fd_, static_cast<off_t>(at_)), 0);
    }

private:
    int fd_;
    std::uint64_t at_ = 0;
};

TEST(Udf, AFileOfFourGiBAndAMegabyteTakesSeveralExtentsInEveryTree) {
    constexpr std::uint64_t kBig = (std::uint64_t{1} << 32) + (1 << 20);
    Scratch s;
    const std::string iso = s.Path("big.iso");
    Tree tree(u"/big", 1767225600);
    tree.AddFile(Tree::kRoot, u"big.bin", kBig, 1767225600, 0);
    tree.AddFile(Tree::kRoot, u"small.txt", 17, 1767225600, 1);
    BigSource source(kBig);
    EXPECT_TRUE(CarriesUdf(tree)) << "a file of 4 GiB or more brings UDF without being asked";
    std::optional<std::uint64_t> written;
    {
        // The scope closes the output before the image is read back and measured.
        SparseFile output(iso);
        written = WriteImage(tree, {LabelsFor(u"Big"), 1767225600}, source, output);
    }
    ASSERT_TRUE(written.has_value());
    ASSERT_EQ(*written, fs::file_size(iso));
    // The size worked out from the tree alone must be what the writer really wrote.
    EXPECT_EQ(*written, ImageBytes(tree));
    const Reader read = FileReader(iso);
    UdfReader udf(read, *written);
    const UdfEntry& big = udf.Entries().at(u"big.bin");
    // An extent stays below 2^30 bytes and, unless last, fills whole sectors: with 2048-byte
    // sectors at most 1073739776. Four of them hold 4294959104 bytes, 1056768 short of this file,
    // so five are the fewest possible.
    ASSERT_EQ(big.extents.size(), 5u);
    for (std::size_t i = 0; i < big.extents.size(); ++i) {
        EXPECT_LT(big.extents[i].second, std::uint64_t{1} << 30);
        if (i + 1 < big.extents.size()) {
            EXPECT_EQ(big.extents[i].second % kSector, 0u);
            // Each extent begins where the one before ends. The reads of head and tail below
            // depend on this, as they treat the file as one run.
            EXPECT_EQ(big.extents[i].first + big.extents[i].second / kSector, big.extents[i + 1].first);
        }
    }
    const std::uint64_t start = big.extents.front().first * kSector;
    EXPECT_EQ(read(start, BigSource::kMark), BigSource::Head());
    EXPECT_EQ(read(start + kBig - BigSource::kMark, BigSource::kMark), BigSource::Tail());
    EXPECT_EQ(udf.Bytes(udf.Entries().at(u"small.txt")), "after the big one");

    // Both ISO trees: two records, the first marked as continued, contiguous, over the same sectors.
    for (std::uint64_t descriptor : {16, 17}) {
        const auto files = IsoTree(read, descriptor);
        // The primary tree has the name in capitals with a version, the Joliet tree as it was
        // given.
        const auto it = files.find(descriptor == 16 ? u"BIG.BIN;1" : u"big.bin");
        ASSERT_NE(it, files.end()) << descriptor;
        const IsoFile& file = it->second;
        ASSERT_EQ(file.extents.size(), 2u);
        EXPECT_EQ(file.extents[0],
                  (std::pair<std::uint64_t, std::uint64_t>{big.extents[0].first, kIsoExtentBytes}));
        EXPECT_EQ(file.extents[1].first, file.extents[0].first + kIsoExtentBytes / kSector);
        EXPECT_EQ(file.extents[1].second, kBig - kIsoExtentBytes);
        // IsoTree keeps the flags of the last record, so this looks at the second one; 0x80 there
        // would promise a further extent.
        EXPECT_EQ(file.flags & 0x80, 0u) << "the last record ends the file";
    }
    // The primary and the Joliet descriptor are neighbours, and both count the whole image in
    // sectors.
    for (std::size_t at : {std::size_t{0}, kSector}) {
        const std::string d = read(16 * kSector + at, kSector);
        EXPECT_EQ(U32(d, 80), *written / kSector) << "the volume's size";
    }

    // Readers of others see the whole size in every tree.
    int status = 0;
    const std::string listed = Shell("7z l -tudf '" + iso + "'", &status);
    EXPECT_EQ(status, 0) << listed;
    // The size 4296015872 must appear in full. A reader that lost an extent, or cut the size to 32
    // bits, would show a smaller number.
    EXPECT_NE(listed.find(std::to_string(kBig)), std::string::npos) << listed;
    const std::string iso9660 =
        Shell("xorriso -indev '" + iso + "' -ls -l / 2>/dev/null; xorriso -indev '" + iso + "' -lsl / 2>&1",
              &status);
    EXPECT_NE(iso9660.find(std::to_string(kBig)), std::string::npos) << iso9660;
    const std::string tar = Shell("bsdtar -tvf '" + iso + "'", &status);
    EXPECT_NE(tar.find(std::to_string(kBig)), std::string::npos) << tar;
    EXPECT_EQ(Shell("7z e -tudf -so '" + iso + "' small.txt 2>/dev/null"), "after the big one");
}

TEST(Udf, AFolderOfThreeThousandFilesSpansManySectors) {
    Scratch s;
    for (int i = 0; i < 3000; ++i)
        s.Put("disc/Inst01/\u05E7\u05D5\u05D1\u05E5 number " + std::to_string(i) + ".txt", std::to_string(i));
    const std::string iso = s.Path("disc.iso");
    const auto written = posixfolder::WriteFolderImage(s.Path("disc"), iso, u"Many", 0, nullptr, true);
    ASSERT_TRUE(written.has_value());
    UdfReader udf(FileReader(iso), *written);
    const UdfEntry& folder = udf.Entries().at(u"Inst01");
    // A four-digit name has 20 units, so 41 bytes, and its identifier takes 80 without
    // implementation use. 3000 of them come to about 117 sectors of 2048 bytes, and as 80 does not
    // divide 2048, some cross a sector's end.
    EXPECT_GT(folder.size, 50 * kSector) << "identifiers over many sectors, some across a sector's end";
    // The files, Inst01 and the root.
    EXPECT_EQ(udf.Entries().size(), 3002u);
    // The first, one in the middle and the last; each file holds its own number as text.
    for (int i : {0, 1234, 2999}) {
        const auto it = udf.Entries().find(u"Inst01/\u05E7\u05D5\u05D1\u05E5 number " +
                                           fs::path(std::to_string(i)).u16string() + u".txt");
        ASSERT_NE(it, udf.Entries().end()) << i;
        EXPECT_EQ(udf.Bytes(it->second), std::to_string(i));
    }
    int status = 0;
    const std::string out = s.Path("7z");
    const std::string extracted = Shell("7z x -tudf -y '-o" + out + "' '" + iso + "'", &status);
    ASSERT_EQ(status, 0) << extracted;
    EXPECT_EQ(FolderEntries(out), FolderEntries(s.Path("disc")));
    const std::string info = Shell("udfinfo '" + iso + "'", &status);
    EXPECT_NE(info.find("numfiles=3000\n"), std::string::npos) << info;
}

// What the ISO 9660 side holds whether or not UDF is there.
TEST(IsoSide, PaddingJolietFieldsAndHiddenEntries) {
    Scratch s;
    s.Put("disc/Autorun.inf", "x");
    s.Put("disc/.hidden", "h");
    for (bool udf : {false, true}) {
        const std::string iso = s.Path(udf ? "udf.iso" : "plain.iso");
        const auto written = posixfolder::WriteFolderImage(s.Path("disc"), iso, u"T", 0, nullptr, udf);
        ASSERT_TRUE(written.has_value());
        const std::string image = FileBytes(iso);
        // The size in the primary descriptor counts the padding, and the last anchor where there
        // is one.
        EXPECT_EQ(U32(image, 16 * kSector + 80) * kSector, image.size()) << udf;
        // 150 sectors of zeros at the end, then (with UDF) the last anchor.
        const std::size_t padding = 150 * kSector;
        const std::size_t end = image.size() - (udf ? kSector : 0);
        ASSERT_GT(end, padding);
        EXPECT_EQ(image.substr(end - padding, padding), std::string(padding, '\0')) << udf;
        // The UDF mark must be absent when UDF was not asked for and no file needs it.
        EXPECT_EQ(image.find("NSR02") != std::string::npos, udf);
        // The copyright, abstract and bibliographic file fields of the Joliet descriptor: 37 bytes each,
        // each starting with a whole UCS-2 blank.
        const std::string joliet = image.substr(17 * kSector, kSector);
        // The fields are 37 bytes apart. The blank is big-endian, so its zero byte comes first.
        for (std::size_t field : {702, 739, 776})
            EXPECT_EQ(joliet.substr(field, 2), std::string("\0 ", 2)) << field;
        const Reader read = [&](std::uint64_t o, std::size_t n) { return image.substr(o, n); };
        EXPECT_EQ(IsoTree(read, 17).at(u".hidden").flags & 1, 1u);
        EXPECT_EQ(IsoTree(read, 17).at(u"Autorun.inf").flags & 1, 0u);
        // In the primary tree the leading dot becomes an underscore and the letters capitals; the
        // empty extension and the version follow. The hidden bit must survive the new name.
        EXPECT_EQ(IsoTree(read, 16).at(u"_HIDDEN.;1").flags & 1, 1u);
    }
}

TEST(Refuses, ALoneSurrogateInAName) {
    for (const std::u16string& name :
         {std::u16string(u"a") + char16_t(0xD800) + u"b", std::u16string(1, char16_t(0xDC01))}) {
        Tree tree(u"C:\\Disc", 0);
        tree.AddFile(Tree::kRoot, name, 1, 0, 0);
        try {
            // Sizing the image already has to refuse the name, before any output exists.
            ImageBytes(tree);
            ADD_FAILURE() << "taken";
        } catch (const Failure& failure) {
            EXPECT_NE(failure.Text().find(L"lone surrogate (U+D"), std::wstring::npos);
            // Position 0 means the message begins with this text, the path starting at the tree's
            // root name.
            EXPECT_EQ(failure.Text().find(L"The name of \"C:\\Disc\\"), 0u);
        }
    }
}

TEST(MakeIso, RefusesANameThatIsNotUtf8AndPrintsItsErrorsInUtf8) {
    Scratch s;
    fs::create_directories(s.Path("disc"));
    // The single byte E9 is Latin-1 and not valid UTF-8 before a dot. This needs a file system
    // that takes any bytes as a name.
    std::ofstream(s.Path("disc") + "/caf\xE9.txt") << "x";
    const std::string iso = s.Path("disc.iso");
    int status = 0;
    std::string said = Shell(std::string(MAKE_ISO) + " '" + s.Path("disc") + "' '" + iso + "'", &status);
    EXPECT_NE(status, 0);
    // The message shows the bad byte as a backslash, x and two digits, so that the output itself
    // stays valid UTF-8.
    EXPECT_NE(said.find("caf\\xE9.txt\" is not UTF-8"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(iso)) << "an image was left";

    s.Put("\u05D3\u05D9\u05E1\u05E7/a:b", "x");
    // Under the C locale the Hebrew folder name must still be printed as UTF-8. A colon is allowed
    // in a POSIX name but refused for the disc.
    said = Shell("LC_ALL=C " + std::string(MAKE_ISO) + " '" + s.Path("\u05D3\u05D9\u05E1\u05E7") + "' '" +
                     iso + "'",
                 &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(said.find("\u05D3\u05D9\u05E1\u05E7\\a:b\" holds \":\""), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(iso)) << "an image was left";
}

} // namespace
