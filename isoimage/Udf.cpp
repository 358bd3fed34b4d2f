/*
 * Writes the UDF structures of an image whose places are all fixed beforehand. Plan walks the
 * folders once and gives each file entry a sector; the Writer later walks them in the same order
 * and puts each descriptor where the plan says. Output only moves forward, so the Writer's methods
 * have to be called in rising sector order. Each descriptor is built in a zeroed sector, filled at
 * fixed offsets and given its tag last. Addresses inside the partition are blocks counted from its
 * start, while those of the volume's own descriptors are sectors of the image.
 */
#include "isoimage/Udf.h"

#include "isoimage/Bytes.h"
#include "isoimage/Limits.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace isoimage::udf {
namespace {

using namespace isoimage::bytes;
using Sector = std::array<std::byte, kSectorBytes>;

// Descriptor tag identifiers (ECMA-167 3/7.2.1 and 4/7.2.1).
enum Tag : std::uint16_t {
    kPrimary = 1,
    kAnchor = 2,
    kImplementationUse = 4,
    kPartition = 5,
    kLogicalVolume = 6,
    kUnallocatedSpace = 7,
    kTerminator = 8,
    kIntegrity = 9,
    kFileSet = 256,
    kFileIdentifier = 257,
    kFileEntry = 261,
};

// Goes into every tag; 2 belongs to the NSR02 named in the recognition sequence, so the two change
// together.
constexpr std::uint16_t kDescriptorVersion = 2; // NSR02
constexpr std::uint16_t kSerial = 1;
constexpr std::uint16_t kUdfRevision = 0x0102;
// Where the allocation descriptors of a file entry start. The extent limit in Limits.h is reckoned
// from the same 176: (2048 - 176) / 8 = 234.
constexpr std::size_t kFileEntryBase = 176;
constexpr std::size_t kIdentifierBase = 38;
// Read and execute for owner, group and others (ECMA-167 4/14.9.5).
constexpr std::uint32_t kPermissions = 0x14A5;

// The remainder of each byte value for the polynomial 0x1021, highest bit first, worked out at
// compile time. Bits shifted beyond the sixteenth are never tested and fall away in the cast.
constexpr std::array<std::uint16_t, 256> kCrcTable = [] {
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
        table[i] = static_cast<std::uint16_t>(crc);
    }
    return table;
}();

// The tag in the first 16 bytes of `d`, over `bytes` bytes of descriptor; `location` is the sector
// for the volume's descriptors and the block within the partition for the file set's.
void Tag(std::byte* d, std::uint16_t id, std::uint32_t location, std::size_t bytes) {
    Le16(d, id);
    Le16(d + 2, kDescriptorVersion);
    Le16(d + 6, kSerial);
    // The checksum over the body is taken here, so every field from byte 16 on must be in place
    // before Tag is called; a later change would make the descriptor invalid to readers.
    Le16(d + 8, Crc16(d + 16, bytes - 16));
    Le16(d + 10, static_cast<std::uint16_t>(bytes - 16));
    Le32(d + 12, location);
    // Byte 4 holds this sum and is left out of it. It covers the CRC and location too, so it comes
    // last.
    unsigned sum = 0;
    for (int i = 0; i < 16; ++i)
        sum += i == 4 ? 0 : std::to_integer<unsigned>(d[i]);
    d[4] = std::byte(sum & 0xFF);
}

// An entity identifier (ECMA-167 1/7.4): up to 23 bytes of identifier and 8 of suffix.
void Regid(std::byte* at, std::string_view identifier, std::uint16_t revision = 0) {
    // Byte 0, the flags, and the unused rest of the identifier are not written: they rely on the
    // zeroed descriptor.
    std::memcpy(at + 1, identifier.data(), std::min<std::size_t>(identifier.size(), 23));
    if (revision != 0)
        Le16(at + 24, revision);
}

void Developer(std::byte* at) {
    Regid(at, "*Trellis");
}

// The character set of every text: CS0 as OSTA compressed Unicode (ECMA-167 1/7.2.1).
void Charspec(std::byte* at) {
    at[0] = std::byte(0);
    constexpr std::string_view name = "OSTA Compressed Unicode";
    std::memcpy(at + 1, name.data(), name.size());
}

bool HighSurrogate(char16_t c) {
    return c >= 0xD800 && c < 0xDC00;
}

// A fixed field of `bytes` (ECMA-167 1/7.2.12): the compressed text, cut where it no longer fits but
// never inside a surrogate pair, and its length in the last byte; all zeros when empty.
void Dstring(std::byte* at, std::size_t bytes, std::u16string_view text) {
    const bool wide = std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xFF; });
    // Two bytes are set aside, the compression id in front and the length at the end. A field of
    // 32 bytes so holds 30 narrow characters or 15 wide ones, and a Hebrew label of 16 loses its
    // last.
    std::size_t units = std::min(text.size(), wide ? (bytes - 2) / 2 : bytes - 2);
    if (units > 0 && units < text.size() && HighSurrogate(text[units - 1]))
        --units;
    if (units == 0)
        return;
    // The width is judged again on the shortened text. If the only wide character was cut off, the
    // rest is stored in single bytes and still fits.
    const std::size_t used = CompressedName(text.substr(0, units), at);
    at[bytes - 1] = std::byte(used);
}

// A timestamp (ECMA-167 1/7.3) in UTC, within the years the directory records hold.
void Timestamp12(std::byte* at, Timestamp t) {
    const Civil c = CivilWithin(t, kFirstRecordYear, kLastRecordYear);
    // The upper four bits hold the type, 1, and the lower twelve the offset from UTC.
    Le16(at, 0x1000); // local time, 0 minutes from UTC
    Le16(at + 2, static_cast<std::uint16_t>(c.year));
    const int fields[5] = {c.month, c.day, c.hour, c.minute, c.second};
    for (int i = 0; i < 5; ++i)
        at[4 + i] = std::byte(fields[i]);
}

void ExtentAd(std::byte* at, std::uint32_t bytes, std::uint32_t sector) {
    Le32(at, bytes);
    Le32(at + 4, sector);
}

// A long allocation descriptor of a file entry in partition 0; the entry's unique id in its
// implementation use, as later revisions ask.
void LongAd(std::byte* at, std::uint32_t bytes, std::uint32_t block, std::uint32_t uniqueId = 0) {
    Le32(at, bytes);
    Le32(at + 4, block);
    Le16(at + 8, 0);
    Le32(at + 12, uniqueId);
}

std::uint32_t SectorsFor(std::uint64_t bytes) {
    return static_cast<std::uint32_t>((bytes + kSectorBytes - 1) / kSectorBytes);
}

// The first entry after the root gets 16. The result depends on the index alone, so a file entry
// and the identifiers that point to it agree without a table.
std::uint32_t UniqueId(std::size_t index) {
    // 0 is the root's; 1 to 15 are reserved.
    return index == Tree::kRoot ? 0 : static_cast<std::uint32_t>(15 + index);
}

// Identifiers are padded to a multiple of 4: the parent's, with no name, takes 40 bytes, and a
// name of five narrow characters, 6 bytes with its compression id, takes 44.
std::size_t IdentifierBytes(std::size_t nameBytes) {
    return (kIdentifierBase + nameBytes + 3) / 4 * 4;
}

// Must give the same count as CompressedName returns, since Plan reserves the sectors by this one
// and Identifiers fills them by the other.
std::size_t NameBytes(std::u16string_view name) {
    const bool wide = std::any_of(name.begin(), name.end(), [](char16_t c) { return c > 0xFF; });
    return 1 + name.size() * (wide ? 2 : 1);
}

void Put(Sink& sink, const Sector& sector) {
    sink.Put(sector.data(), sector.size());
}

} // namespace

// One character above U+00FF makes the whole name two bytes each, high byte first; otherwise each
// takes one. The caller provides the room: one byte for the id and up to two per unit.
std::size_t CompressedName(std::u16string_view name, std::byte* into) {
    const bool wide = std::any_of(name.begin(), name.end(), [](char16_t c) { return c > 0xFF; });
    into[0] = std::byte(wide ? 16 : 8);
    std::size_t at = 1;
    for (char16_t c : name) {
        if (wide) {
            Be16(into + at, c);
            at += 2;
        } else {
            into[at++] = std::byte(c);
        }
    }
    return at;
}

// Starts from 0 and takes a byte at a time through the table; an empty range gives 0.
std::uint16_t Crc16(const std::byte* bytes, std::size_t count) {
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < count; ++i)
        crc = static_cast<std::uint16_t>(
            (crc << 8) ^ kCrcTable[((crc >> 8) ^ std::to_integer<unsigned>(bytes[i])) & 0xFF]);
    return crc;
}

// Each folder takes a sector for its entry, then those of its identifiers, then one for each file
// in it. From 300, a folder with two files of short names gets 300 and 301, the files 302 and 303,
// and 304 is returned as the next free sector. A subfolder is placed when its own turn in the
// order comes, so the layout is complete only at the end.
std::uint64_t Plan(const Tree& tree, const FolderOrder& order, std::uint64_t next, Layout& layout) {
    // The tables are set anew, but the folder and file counts are only added to.
    layout.entrySector.assign(tree.Size(), 0);
    layout.idBytes.assign(tree.Size(), 0);
    for (std::size_t f = 0; f < order.folders.size(); ++f) {
        const std::size_t folder = order.folders[f];
        ++layout.folders;
        layout.entrySector[folder] = static_cast<std::uint32_t>(next++);
        std::uint64_t bytes = IdentifierBytes(0); // the parent's
        for (std::size_t child : order.children[f])
            bytes += IdentifierBytes(NameBytes(tree.At(child).name));
        layout.idBytes[folder] = static_cast<std::uint32_t>(bytes);
        next += SectorsFor(bytes);
        for (std::size_t child : order.children[f]) {
            if (!tree.At(child).folder) {
                ++layout.files;
                layout.entrySector[child] = static_cast<std::uint32_t>(next++);
            }
        }
    }
    return next;
}

Writer::Writer(const Tree& tree, const FolderOrder& order, const Layout& layout, const VolumeInfo& volume,
               const std::vector<std::uint32_t>& fileSector, std::uint32_t partitionEnd)
    : tree_(tree), order_(order), layout_(layout), volume_(volume), fileSector_(fileSector),
      partitionEnd_(partitionEnd) {}

void Writer::Recognition(Sink& sink) const {
    sink.ZerosTo(kRecognitionSector);
    // The three stand in consecutive sectors: the first opens the extended area, the second names
    // the standard in use, the third closes it.
    for (const char* id : {"BEA01", "NSR02", "TEA01"}) {
        Sector d{};
        std::memcpy(&d[1], id, 5);
        d[6] = std::byte(1);
        Put(sink, d);
    }
}

void Writer::VolumeArea(Sink& sink) const {
    // The sequence is written twice so that a reader can fall back on the second. The copies
    // differ in their tags, which hold the sector each descriptor stands in.
    Sequence(sink, kMainSequenceSector);
    Sequence(sink, kReserveSequenceSector);

    sink.ZerosTo(kIntegritySector);
    Sector d{};
    Timestamp12(&d[16], volume_.created);
    Le32(&d[28], 1); // closed
    // The next id that is free: with n entries the last index is n - 1, so the id of index n is
    // unused.
    Le64(&d[40], UniqueId(tree_.Size()));
    Le32(&d[72], 1);  // partitions
    // The 46 bytes are the 32 of the developer's identifier, two counts of 4 and three revisions
    // of 2. From offset 88 they end at 134, the length given to Tag.
    Le32(&d[76], 46); // implementation use bytes
    Le32(&d[80], 0);  // free blocks
    Le32(&d[84], partitionEnd_ - kPartitionStart);
    Developer(&d[88]);
    Le32(&d[120], layout_.files);
    Le32(&d[124], layout_.folders);
    Le16(&d[128], kUdfRevision);
    Le16(&d[130], kUdfRevision);
    Le16(&d[132], kUdfRevision);
    Tag(d.data(), kIntegrity, kIntegritySector, 134);
    Put(sink, d);
    Sector end{};
    Tag(end.data(), kTerminator, kIntegritySector + 1, 512);
    Put(sink, end);

    sink.ZerosTo(kAnchorSector);
    Anchor(sink);
}

void Writer::Anchor(Sink& sink) const {
    // The location comes from where the sink stands, so the same code serves both anchors. The
    // sink must be at the start of a sector, and for the last anchor the caller must have brought
    // it to the right one.
    const std::uint32_t at = static_cast<std::uint32_t>(sink.Position() / kSectorBytes);
    Sector d{};
    ExtentAd(&d[16], kSequenceSectors * kSectorBytes, kMainSequenceSector);
    ExtentAd(&d[24], kSequenceSectors * kSectorBytes, kReserveSequenceSector);
    Tag(d.data(), kAnchor, at, 512);
    Put(sink, d);
}

void Writer::LastAnchor(Sink& sink) const {
    Anchor(sink);
}

void Writer::Sequence(Sink& sink, std::uint32_t start) const {
    sink.ZerosTo(start);
    const std::u16string_view label = volume_.labels.joliet;
    std::uint32_t sector = start;
    // Numbers the descriptors 0 to 4 in the order written; the terminator carries none.
    std::uint32_t number = 0;

    Sector primary{};
    Le32(&primary[16], number++);
    Le32(&primary[20], 0);
    Dstring(&primary[24], 32, label);
    Le16(&primary[56], 1);
    Le16(&primary[58], 1);
    Le16(&primary[60], 2); // interchange level: one volume
    Le16(&primary[62], 3);
    Le32(&primary[64], 1);
    Le32(&primary[68], 1);
    // The volume set's first 16 characters are unique: the volume's date in hex.
    char unique[17];
    // Sixteen digits whatever the date, so the label always starts at the same place: 86400 gives
    // 0000000000015180. A date before 1970 is shown as its unsigned 64-bit value.
    std::snprintf(unique, sizeof unique, "%016llX", static_cast<unsigned long long>(volume_.created));
    std::u16string set(unique, unique + 16);
    Dstring(&primary[72], 128, set.append(label));
    Charspec(&primary[200]);
    Charspec(&primary[264]);
    Developer(&primary[344]);
    Timestamp12(&primary[376], volume_.created);
    Developer(&primary[388]);
    Tag(primary.data(), kPrimary, sector++, 512);
    Put(sink, primary);

    Sector use{};
    Le32(&use[16], number++);
    Regid(&use[20], "*UDF LV Info", kUdfRevision);
    Charspec(&use[52]);
    Dstring(&use[116], 128, label);
    Developer(&use[352]);
    Tag(use.data(), kImplementationUse, sector++, 512);
    Put(sink, use);

    Sector partition{};
    Le32(&partition[16], number++);
    Le16(&partition[20], 1); // allocated
    Le16(&partition[22], 0);
    Regid(&partition[24], "+NSR02");
    Le32(&partition[184], 1); // read only
    Le32(&partition[188], kPartitionStart);
    // partitionEnd_ is the first sector after the partition, so the difference is its length in
    // blocks.
    Le32(&partition[192], partitionEnd_ - kPartitionStart);
    Developer(&partition[196]);
    Tag(partition.data(), kPartition, sector++, 512);
    Put(sink, partition);

    Sector logical{};
    Le32(&logical[16], number++);
    Charspec(&logical[20]);
    Dstring(&logical[84], 128, label);
    Le32(&logical[212], kSectorBytes);
    Regid(&logical[216], "*OSTA UDF Compliant", kUdfRevision);
    // This is how a reader gets from the volume to the files: the descriptor leads to the file
    // set, and that to the root's entry.
    LongAd(&logical[248], kFileSetSectors * kSectorBytes, kFileSetSector - kPartitionStart);
    Le32(&logical[264], 6); // one partition map of type 1
    Le32(&logical[268], 1);
    Developer(&logical[272]);
    ExtentAd(&logical[432], 2 * kSectorBytes, kIntegritySector);
    logical[440] = std::byte(1);
    logical[441] = std::byte(6);
    Le16(&logical[442], 1); // volume sequence number
    Le16(&logical[444], 0); // partition number
    // The tagged part ends with the partition map, 6 bytes from offset 440.
    Tag(logical.data(), kLogicalVolume, sector++, 446);
    Put(sink, logical);

    Sector unallocated{};
    Le32(&unallocated[16], number++);
    // Ends after the count of extents at offset 20, which stays 0: nothing on the volume is left
    // to allocate.
    Tag(unallocated.data(), kUnallocatedSpace, sector++, 24);
    Put(sink, unallocated);

    Sector end{};
    Tag(end.data(), kTerminator, sector++, 512);
    Put(sink, end);
}

void Writer::FileSet(Sink& sink) const {
    sink.ZerosTo(kFileSetSector);
    const std::u16string_view label = volume_.labels.joliet;
    // From here on the tags hold blocks of the partition, no longer sectors of the image.
    const std::uint32_t block = kFileSetSector - kPartitionStart;
    Sector d{};
    Timestamp12(&d[16], volume_.created);
    Le16(&d[28], 3);
    Le16(&d[30], 3);
    Le32(&d[32], 1);
    Le32(&d[36], 1);
    Charspec(&d[48]);
    Dstring(&d[112], 128, label);
    Charspec(&d[240]);
    Dstring(&d[304], 32, label);
    LongAd(&d[400], kSectorBytes, layout_.entrySector[Tree::kRoot] - kPartitionStart);
    Regid(&d[416], "*OSTA UDF Compliant", kUdfRevision);
    Tag(d.data(), kFileSet, block, 512);
    Put(sink, d);
    Sector end{};
    Tag(end.data(), kTerminator, block + 1, 512);
    Put(sink, end);
}

// Repeats the walk of Plan step by step. A different order here would ask the sink to go back to a
// sector already passed, which it refuses with an exception.
void Writer::Files(Sink& sink) const {
    for (std::size_t f = 0; f < order_.folders.size(); ++f) {
        FileEntry(sink, order_.folders[f]);
        Identifiers(sink, f);
        for (std::size_t child : order_.children[f]) {
            if (!tree_.At(child).folder)
                FileEntry(sink, child);
        }
    }
}

void Writer::FileEntry(Sink& sink, std::size_t index) const {
    const Entry& entry = tree_.At(index);
    const std::uint32_t sector = layout_.entrySector[index];
    sink.ZerosTo(sector);
    std::uint64_t bytes = entry.size;
    std::uint32_t dataSector = 0;
    std::uint16_t links = 1;
    if (entry.folder) {
        bytes = layout_.idBytes[index];
        // The identifiers follow their folder's entry directly, as Plan laid them out. A file's
        // data lies wherever fileSector_ says.
        dataSector = sector + 1;
        // A folder is linked once by its own name, or for the root by itself, and once by the
        // parent identifier in each of its subfolders.
        for (std::size_t child : entry.children)
            links = static_cast<std::uint16_t>(links + (tree_.At(child).folder ? 1 : 0));
    } else {
        dataSector = fileSector_[index];
    }
    Sector d{};
    Le32(&d[16], 0);
    Le16(&d[20], 4); // strategy 4: one entry
    Le16(&d[24], 1);
    d[27] = std::byte(entry.folder ? 4 : 5);
    Le16(&d[34], 0); // short allocation descriptors
    // All bits set in the owner and group fields mean that none is given.
    Le32(&d[36], 0xFFFFFFFF);
    Le32(&d[40], 0xFFFFFFFF);
    Le32(&d[44], kPermissions);
    Le16(&d[48], links);
    Le64(&d[56], bytes);
    Le64(&d[64], (bytes + kSectorBytes - 1) / kSectorBytes);
    for (std::size_t at : {72, 84, 96})
        Timestamp12(&d[at], entry.modified);
    Le32(&d[108], 1); // checkpoint
    Developer(&d[128]);
    Le64(&d[160], UniqueId(index));
    // The extents, each shorter than 2^30 bytes and a whole number of sectors but the last.
    std::size_t at = kFileEntryBase;
    // A file of 5 GiB takes five extents of 1073739776 bytes, each 524287 blocks, and a sixth of
    // 10240; the descriptors then end at 176 + 6 * 8 = 224. An empty file gets no extent, so its
    // start block is never used.
    for (std::uint64_t left = bytes, block = dataSector - kPartitionStart; left > 0;) {
        const std::uint64_t piece = std::min(left, kUdfExtentBytes);
        Le32(&d[at], static_cast<std::uint32_t>(piece));
        Le32(&d[at + 4], static_cast<std::uint32_t>(block));
        at += 8;
        left -= piece;
        block += piece / kSectorBytes;
    }
    Le32(&d[172], static_cast<std::uint32_t>(at - kFileEntryBase));
    Tag(d.data(), kFileEntry, sector - kPartitionStart, at);
    Put(sink, d);
}

// Writes the folder's contents as one run of bytes, the parent first. The descriptors follow each
// other without regard to sector bounds, and only the end of the run is padded.
void Writer::Identifiers(Sink& sink, std::size_t position) const {
    const std::size_t folder = order_.folders[position];
    const std::uint32_t first = layout_.entrySector[folder] + 1 - kPartitionStart;
    const std::uint64_t start = sink.Position();
    std::array<std::byte, kIdentifierBase + 1 + 2 * 255 + 3> d{};
    const auto one = [&](std::size_t target, std::byte characteristics, std::u16string_view name) {
        const std::size_t nameBytes = name.empty() ? 0 : CompressedName(name, &d[kIdentifierBase]);
        const std::size_t bytes = IdentifierBytes(nameBytes);
        // The buffer serves every name in turn, so the header and the padding are cleared of what
        // the last one left. Tag's checksums cover both.
        std::fill(&d[0], &d[kIdentifierBase], std::byte{});
        std::fill(&d[kIdentifierBase + nameBytes], &d[bytes], std::byte{});
        Le16(&d[16], 1); // file version
        d[18] = characteristics;
        d[19] = std::byte(nameBytes);
        LongAd(&d[20], kSectorBytes, layout_.entrySector[target] - kPartitionStart, UniqueId(target));
        // The tag names the block in which this descriptor begins, even if it runs on into the
        // next. The count works because the run starts on a sector bound, right after the folder's
        // entry.
        const std::uint32_t block =
            first + static_cast<std::uint32_t>((sink.Position() - start) / kSectorBytes);
        Tag(d.data(), kFileIdentifier, block, bytes);
        sink.Put(d.data(), bytes);
    };
    constexpr std::byte kHidden{1}, kFolder{2}, kParent{8};
    // The root is its own parent in the tree, so its parent identifier points back to the root's
    // entry, with no special case.
    one(tree_.At(folder).parent, kFolder | kParent, u"");
    for (std::size_t child : order_.children[position]) {
        const Entry& entry = tree_.At(child);
        std::byte characteristics{};
        if (entry.hidden)
            characteristics |= kHidden;
        if (entry.folder)
            characteristics |= kFolder;
        one(child, characteristics, entry.name);
    }
    // Brings the sink to the sector after the identifiers, where Plan put the first file's entry
    // or the next folder's.
    sink.EndSector();
}

} // namespace isoimage::udf
