#pragma once
// The UDF 1.02 tree of an image (a bridge: the ISO 9660 trees and the UDF tree over the same file
// bytes). Where its structures lie:
//   19-21   the volume recognition sequence (BEA01, NSR02, TEA01), after the ISO 9660 terminator
//   32-37   the main volume descriptor sequence (primary, implementation use, partition, logical
//           volume, unallocated space, terminator); 48-53 its reserve copy
//   64-65   the logical volume integrity descriptor and a terminator
//   256     the first anchor; the last sector of the image holds the second
//   257-    the one partition, to the end of the file data: at its first blocks the file set
//           descriptor and a terminator (where readers look for them), then the ISO 9660 path tables
//           and directories, then per folder (in the Joliet tree's order) its file entry, its file
//           identifiers and the file entries of its files, then the file data both file systems
//           point at.
#include "isoimage/Sink.h"
#include "isoimage/Tree.h"
#include "isoimage/Writer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace isoimage::udf {

inline constexpr std::uint32_t kRecognitionSector = 19;
inline constexpr std::uint32_t kMainSequenceSector = 32;
inline constexpr std::uint32_t kReserveSequenceSector = 48;
inline constexpr std::uint32_t kSequenceSectors = 16;
inline constexpr std::uint32_t kIntegritySector = 64;
inline constexpr std::uint32_t kAnchorSector = 256;
inline constexpr std::uint32_t kPartitionStart = 257;
// The file set descriptor and its terminator, at the partition's first blocks.
inline constexpr std::uint32_t kFileSetSector = kPartitionStart;
inline constexpr std::uint32_t kFileSetSectors = 2;

// The folders in the order their structures are laid out, each with its entries in identifier order.
struct FolderOrder {
    const std::vector<std::size_t>& folders;
    const std::vector<std::vector<std::size_t>>& children; // of folders[i]
};

struct Layout {
    std::vector<std::uint32_t> entrySector; // of each tree entry's file entry
    std::vector<std::uint32_t> idBytes;     // of each folder's file identifiers
    std::uint32_t files = 0;
    std::uint32_t folders = 0;
};

// The bytes of `name` as a file identifier holds it (OSTA compressed Unicode: 8 bits a character
// while every unit is at most U+00FF, else 16 bits a UTF-16 unit, big-endian), the compression id first.
std::size_t CompressedName(std::u16string_view name, std::byte* into);

// CRC-16 of ECMA-167 7.2.6 (CCITT, x^16 + x^12 + x^5 + 1, from 0).
std::uint16_t Crc16(const std::byte* bytes, std::size_t count);

// Places every file entry and folder from sector `next` on; returns the first sector after them.
std::uint64_t Plan(const Tree& tree, const FolderOrder& order, std::uint64_t next, Layout& layout);

// Writes the UDF structures in the image's order; each call starts at its sector.
class Writer {
public:
    // `fileSector` is each file's first data sector; the partition ends before `partitionEnd`.
    Writer(const Tree& tree, const FolderOrder& order, const Layout& layout, const VolumeInfo& volume,
           const std::vector<std::uint32_t>& fileSector, std::uint32_t partitionEnd);

    void Recognition(Sink& sink) const;
    // The descriptor sequences, the integrity descriptor and the first anchor.
    void VolumeArea(Sink& sink) const;
    // The file set descriptor and its terminator.
    void FileSet(Sink& sink) const;
    // The file entries and the folders' file identifiers.
    void Files(Sink& sink) const;
    // The last sector of the image.
    void LastAnchor(Sink& sink) const;

private:
    void Sequence(Sink& sink, std::uint32_t start) const;
    void Anchor(Sink& sink) const;
    void FileEntry(Sink& sink, std::size_t index) const;
    void Identifiers(Sink& sink, std::size_t position) const;

    const Tree& tree_;
    const FolderOrder& order_;
    const Layout& layout_;
    const VolumeInfo& volume_;
    const std::vector<std::uint32_t>& fileSector_;
    std::uint32_t partitionEnd_;
};

} // namespace isoimage::udf
