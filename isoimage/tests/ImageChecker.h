#pragma once
// An image reader of its own, for tests: it reads a disc image (ISO 9660 with a Joliet tree, and UDF
// when the image carries it) the way outside readers do and names every way it departs from the rules
// of those formats or from the tree it was made of. It shares no code with the writer.
#include "isoimage/Tree.h"
#include "isoimage/Writer.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace imagecheck {

// The image's bytes, read at any offset.
class Image {
public:
    virtual ~Image() = default;
    virtual std::uint64_t Size() const = 0;
    // Exactly `count` bytes from `at`, which lie within Size().
    virtual void Read(std::uint64_t at, std::byte* into, std::size_t count) const = 0;
};

class MemoryImage : public Image {
public:
    explicit MemoryImage(std::span<const std::byte> bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    void Read(std::uint64_t at, std::byte* into, std::size_t count) const override;

private:
    std::span<const std::byte> bytes_;
};

// What a violation is about; a test that plants a fault expects its kind.
enum class Rule {
    Volume,           // the descriptors' set, their fixed fields, the volume's size
    JolietDescriptor, // the supplementary descriptor: escape sequences, its text fields
    PathTable,        // either path table against the directories
    Directory,        // record layout, "." and "..", order, sector ends
    ShortName,        // the ISO 9660 tree's names: legal and unique
    JolietName,       // the Joliet tree's names against the tree
    Structure,        // either tree's entries against the tree (missing, extra, folder or file, size)
    Overlap,          // two extents sharing bytes, or an extent past the image
    FileBytes,        // a file's bytes against its source
    MultiExtent,      // the sections of a file of several extents
    Date,             // a recorded date against the tree's
    UdfRecognition,   // the recognition sequence (BEA01, NSR02/NSR03, TEA01)
    UdfAnchor,        // the anchors at 256 and at the end
    UdfTag,           // a descriptor's tag: identifier, checksum, CRC, location
    UdfSequence,      // the main and reserve volume descriptor sequences
    UdfIntegrity,     // the logical volume integrity descriptor
    UdfPartition,     // the partition and what lies in it
    UdfFileSet,       // the file set descriptor
    UdfFileEntry,     // a file entry against the tree (type, size, links, unique id, extents)
    UdfName,          // a file identifier's name against the tree
    UdfExtent,        // a file's UDF extents against the ISO side's
};

const char* RuleName(Rule rule);

struct Violation {
    Rule rule;
    std::string text;
};

struct Options {
    // Whether recorded dates must equal the tree's (to the second, in UTC).
    bool dates = true;
};

// Every violation found in `image` against `tree`, whose files' bytes `source` gives; empty when the
// image is right. Stops listing a kind after a few dozen of it.
std::vector<Violation> CheckImage(const Image& image, const isoimage::Tree& tree,
                                  isoimage::ContentSource& source, const Options& options = {});

// One line per violation, for a test's failure message.
std::string Describe(const std::vector<Violation>& violations);

bool HasUdf(const Image& image);

// CRC-16 with the polynomial x^16 + x^12 + x^5 + 1, initial value 0, most significant bit first.
std::uint16_t Crc16(const std::byte* bytes, std::size_t count);

} // namespace imagecheck
