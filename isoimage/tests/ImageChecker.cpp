/*
 * Reads a finished image back and gathers every kind of mismatch it meets as violations instead of
 * stopping at the first. CheckImage makes one Checker and calls Run, which starts with the volume
 * descriptors, since these give the roots of both ISO directory trees and the sector where the UDF
 * recognition area may begin. The Joliet tree is matched to the source tree by name and leaves
 * each file's pieces and first sector in shared maps; the ISO 9660 match, the UDF match and the
 * byte comparison depend on those maps, so it has to come before them. Structures and file data
 * are claimed as byte ranges on the way, and the last step sorts these to find overlaps. HasUdf
 * stands apart as a quick probe of the descriptor area.
 */
#include "isoimage/tests/ImageChecker.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

namespace imagecheck {

// Does no bounds check of its own: the caller must keep `at + count` within Size(). The checker
// does so by asking Within first, and HasUdf by its loop condition.
void MemoryImage::Read(std::uint64_t at, std::byte* into, std::size_t count) const {
    std::memcpy(into, bytes_.data() + at, count);
}

// The switch has no default, so a compiler can warn when a rule is added without a name. The
// return after it serves a value outside the enumeration.
const char* RuleName(Rule rule) {
    switch (rule) {
    case Rule::Volume:
        return "volume";
    case Rule::JolietDescriptor:
        return "Joliet descriptor";
    case Rule::PathTable:
        return "path table";
    case Rule::Directory:
        return "directory";
    case Rule::ShortName:
        return "8.3 name";
    case Rule::JolietName:
        return "Joliet name";
    case Rule::Structure:
        return "tree";
    case Rule::Overlap:
        return "overlap";
    case Rule::FileBytes:
        return "file bytes";
    case Rule::MultiExtent:
        return "multi-extent";
    case Rule::Date:
        return "date";
    case Rule::UdfRecognition:
        return "UDF recognition";
    case Rule::UdfAnchor:
        return "UDF anchor";
    case Rule::UdfTag:
        return "UDF tag";
    case Rule::UdfSequence:
        return "UDF sequence";
    case Rule::UdfIntegrity:
        return "UDF integrity";
    case Rule::UdfPartition:
        return "UDF partition";
    case Rule::UdfFileSet:
        return "UDF file set";
    case Rule::UdfFileEntry:
        return "UDF file entry";
    case Rule::UdfName:
        return "UDF name";
    case Rule::UdfExtent:
        return "UDF extent";
    }
    return "?";
}

// Gives one line per violation in the order found, and an empty text when there are none.
std::string Describe(const std::vector<Violation>& violations) {
    std::string text;
    for (const Violation& v : violations)
        text += std::string(RuleName(v.rule)) + ": " + v.text + "\n";
    return text;
}

// A CRC with polynomial 0x1021, start value 0, highest bit first and no final inversion, as the
// UDF descriptor tags use it. The single byte 0x01 is placed as 0x0100, reaches 0x8000 after seven
// shifts, and the eighth shift drops that bit and leaves 0x1021. No bytes give 0.
std::uint16_t Crc16(const std::byte* bytes, std::size_t count) {
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= static_cast<std::uint16_t>(std::to_integer<unsigned>(bytes[i]) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

namespace {

// Serves as ISO 9660 sector size and as UDF logical block size. VolumeFields and Udf report an
// image that states another size, but offsets are still computed with this one.
constexpr std::uint32_t kBlock = 2048;
// Limits the texts kept for one rule, so that a single systematic error in a large image does not
// bury the violations of other rules.
constexpr int kMostOfAKind = 40;
// 64 MiB. Directory and path table lengths come from the image and can claim nearly 4 GiB, so they
// are held against this before memory is taken for them.
constexpr std::uint64_t kMostDirectoryBytes = 64u << 20;

using Bytes = std::vector<std::byte>;
using isoimage::Tree;

unsigned U8(const std::byte* p) {
    return std::to_integer<unsigned>(*p);
}
// Builds the number byte by byte, so neither the alignment of `p` nor the byte order of the host
// matters.
std::uint16_t Le16(const std::byte* p) {
    return static_cast<std::uint16_t>(U8(p) | U8(p + 1) << 8);
}
std::uint16_t Be16(const std::byte* p) {
    return static_cast<std::uint16_t>(U8(p) << 8 | U8(p + 1));
}
std::uint32_t Le32(const std::byte* p) {
    // The upper half is widened before the shift: a plain 16-bit value would be promoted to int
    // and could be shifted into its sign bit. The bytes 00 08 00 00 give 2048 here and 524288
    // through Be32.
    return Le16(p) | std::uint32_t{Le16(p + 2)} << 16;
}
std::uint32_t Be32(const std::byte* p) {
    return std::uint32_t{Be16(p)} << 16 | Be16(p + 2);
}
std::uint64_t Le64(const std::byte* p) {
    return Le32(p) | std::uint64_t{Le32(p + 4)} << 32;
}

// Used for paths in messages, so it must cope with broken names: a surrogate without its partner
// becomes U+FFFD rather than invalid UTF-8.
std::string Utf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate is joined with the low one after it, and `++i` consumes that second
        // unit. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // The shift binds tighter than the `|`. U+00E9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 =
            // A9.
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Writes no leading zeros. Callers that print a code unit cut the first two characters and put
// "U+" before the rest, so 0x1F appears as U+1F.
std::string Hex(std::uint64_t v) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    // The body runs once before the test, so that 0 yields "0x0" and not a bare prefix.
    do {
        s.insert(s.begin(), digits[v & 15]);
        v >>= 4;
    } while (v != 0);
    return "0x" + s;
}

// True for a high surrogate without a low one right after it, and for a low one that no high one
// precedes. An empty text is well formed.
bool HasLoneSurrogate(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] >= 0xD800 && text[i] < 0xDC00) {
            if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
                ++i;
            else
                return true;
        } else if (text[i] >= 0xDC00 && text[i] < 0xE000) {
            return true;
        }
    }
    return false;
}

// Days since 1970-01-01 of a Gregorian date.
std::int64_t DaysFrom(std::int64_t year, int month, int day) {
    // The year is counted from March, which puts the leap day at its end and lets one formula
    // serve each month. 1970-01-01 becomes year 1969, era 4, year of era 369, day of year 306, day
    // of era 135080; 4 * 146097 + 135080 - 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    // Integer division rounds towards zero, so a negative year is lowered by 399 first to get the
    // era below it: year -1 gives -400 / 400 = -1, not 0.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Takes the fields as UTC and counts 86400 seconds to each day, without leap seconds. Callers that
// read a zone from the image subtract it themselves.
std::int64_t Seconds(std::int64_t year, int month, int day, int hour, int minute, int second) {
    return DaysFrom(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

// A piece of a file's data: where in the image, how many bytes.
struct Piece {
    // A byte offset from the image's start. It needs 64 bits, since a 32-bit sector number times
    // 2048 passes 4 GiB from sector 2097152 on.
    std::uint64_t at = 0;
    std::uint64_t bytes = 0;
    // Lets whole lists of pieces be compared with `!=`. Lists should go through Joined first, or
    // the same bytes cut differently compare unequal.
    bool operator==(const Piece&) const = default;
};

// Joins pieces that follow each other, so that two ways of cutting the same bytes compare equal.
std::vector<Piece> Joined(const std::vector<Piece>& pieces) {
    std::vector<Piece> out;
    for (const Piece& p : pieces) {
        // Empty pieces are dropped, so an empty file has an empty list whatever sector its record
        // names.
        if (p.bytes == 0)
            continue;
        // Joins just pieces that are neighbours in the list and in the image. 2048 bytes at 40960
        // followed by 2048 at 43008 become 4096 at 40960; the same two in reverse order stay
        // apart, because the file's order matters.
        if (!out.empty() && out.back().at + out.back().bytes == p.at)
            out.back().bytes += p.bytes;
        else
            out.push_back(p);
    }
    return out;
}

// A byte range that some structure or file has claimed; Overlaps compares these with each other at
// the end of the run.
struct Extent {
    // `end` is the first byte after the range, so a range ending at 4096 and one beginning there
    // do not overlap.
    std::uint64_t begin, end; // bytes
    std::string owner;
    std::string share; // extents with the same non-empty share may coincide (a file's data)
};

// One entry of an ISO 9660, Joliet or UDF tree as read from the image.
struct IsoNode {
    // Stays empty for UDF nodes, which are matched by `name` alone.
    Bytes id; // as recorded, without a version for Joliet
    std::u16string name;
    bool folder = false;
    // For an ISO 9660 or Joliet folder this stays 0 and `bytes` holds the directory's length; for
    // a UDF folder it is the directory's length.
    std::uint64_t size = 0;
    // In the order of the file's bytes. ISO 9660 and Joliet folders have none; a UDF folder lists
    // its directory's extents here.
    std::vector<Piece> pieces;
    std::uint32_t lba = 0;   // a folder's directory, a file's first section
    std::uint32_t bytes = 0; // a folder's directory length
    // Seconds since 1970 in UTC, or nothing when the recorded fields are out of range.
    std::optional<std::int64_t> date;
    std::string path; // for messages
    // Pointers and references to the elements are taken while a tree is walked, so this list must
    // be complete before anything descends into it.
    std::vector<IsoNode> children;
};

// One folder as a path table lists it. The comparison covers all three fields, so a wrong sector
// or parent shows as much as a wrong name.
struct PathEntry {
    Bytes id;
    std::uint32_t lba;
    // The parent's position in the table, counted from 1; the root names itself.
    std::uint16_t parent;
    bool operator==(const PathEntry&) const = default;
};

// Holds references to the image, the tree and the source, which must outlive it, and collects
// state over one run. Run moves the results out, so an object serves for one check.
class Checker {
public:
    Checker(const Image& image, const Tree& tree, isoimage::ContentSource& source, const Options& options)
        : image_(image), tree_(tree), source_(source), options_(options) {}

    // Goes as far as the image allows: it returns early just where later steps would have nothing
    // to start from, and otherwise records a violation and carries on.
    std::vector<Violation> Run() {
        // 17 sectors are the 16 of the system area and one descriptor, 34816 bytes. A larger image
        // with a ragged end is reported but still examined; a smaller one ends the run.
        if (image_.Size() < 17 * kBlock || image_.Size() % kBlock != 0)
            Add(Rule::Volume, "the image is " + std::to_string(image_.Size()) +
                                  " bytes: not whole sectors, or too few for a volume descriptor");
        if (image_.Size() < 17 * kBlock)
            return std::move(found_);
        Descriptors();
        // Without a primary descriptor there is no root to read from, and the UDF part is not
        // tried either.
        if (primary_.empty())
            return std::move(found_);
        std::optional<IsoNode> primaryRoot = ReadTree(primary_, false);
        std::optional<IsoNode> jolietRoot = joliet_.empty() ? std::nullopt : ReadTree(joliet_, true);
        if (jolietRoot) {
            // Fills jolietPieces_ and jolietLba_. Moving this below ComparePrimary would leave the
            // sector unknown in the signatures of non-empty files, and none of these would match.
            CompareNamed(*jolietRoot, Tree::kRoot, false);
            JolietFileFields(*jolietRoot);
        }
        if (primaryRoot) {
            PrimaryFileFields(*primaryRoot);
            if (jolietRoot)
                ComparePrimary(*primaryRoot, Tree::kRoot);
        }
        // The flag was set while the descriptors were read. An image with no sign of UDF skips
        // this part without a violation.
        if (udfRecognised_)
            Udf();
        // Walks the files found in the Joliet tree, so without such a tree it compares nothing.
        FileBytes();
        // Must stay last, since it sees just the ranges claimed before it.
        Overlaps();
        return std::move(found_);
    }

private:
    // Counts each violation of a rule but keeps the text of the first 40. The count is separate
    // for each rule.
    void Add(Rule rule, std::string text) {
        if (++counts_[rule] <= kMostOfAKind)
            found_.push_back({rule, std::move(text)});
    }

    bool Within(std::uint64_t at, std::uint64_t count) const {
        // Subtracts instead of adding, because `at + count` could wrap round for values taken from
        // a damaged image. With a size of 6144, 2048 bytes at 4096 just fit.
        return at <= image_.Size() && count <= image_.Size() - at;
    }

    // The bytes, or nothing (and a violation of `rule`) when they lie past the image's end.
    std::optional<Bytes> Read(std::uint64_t at, std::uint64_t count, Rule rule, const std::string& what) {
        if (!Within(at, count) || count > kMostDirectoryBytes) {
            Add(rule, what + " lies past the image's end (" + std::to_string(count) + " bytes at " +
                          std::to_string(at) + ")");
            return std::nullopt;
        }
        // The allocation follows the checks above, so a wild length from the image is refused
        // before any memory is taken for it.
        Bytes bytes(static_cast<std::size_t>(count));
        image_.Read(at, bytes.data(), bytes.size());
        return bytes;
    }

    // A sector outside the image comes back as zeros and adds no violation. Callers can thus look
    // at fixed offsets at once: zeros hold neither a signature nor one of the expected tag
    // identifiers.
    Bytes Sector(std::uint64_t lba) {
        Bytes bytes(kBlock);
        if (Within(lba * kBlock, kBlock))
            image_.Read(lba * kBlock, bytes.data(), kBlock);
        return bytes;
    }

    void Claim(std::uint64_t begin, std::uint64_t bytes, std::string owner, std::string share = {}) {
        // An empty range occupies nothing; recording it could set an empty file against whatever
        // lies at the sector its record happens to name.
        if (bytes == 0)
            return;
        if (!Within(begin, bytes))
            Add(Rule::Overlap, owner + " lies past the image's end");
        // A range past the end is kept as well, so it still takes part in the overlap check.
        extents_.push_back({begin, begin + bytes, std::move(owner), std::move(share)});
    }

    // Climbs from the entry to the root by its parents and puts each name in front. A file `b` in
    // a folder `a` gives "/a/b", the root itself "/".
    std::string FilePath(std::size_t index) const {
        std::string path;
        for (std::size_t i = index; i != Tree::kRoot; i = tree_.At(i).parent)
            path = "/" + Utf8(tree_.At(i).name) + path;
        return path.empty() ? "/" : path;
    }

    // ---- ISO 9660 volume descriptors ----

    void BothEndian32(const Bytes& d, std::size_t at, const std::string& what) {
        // Such a field takes eight bytes: the number in little-endian order, then the same number
        // in big-endian order. The rest of the checker reads the little-endian half.
        if (Le32(&d[at]) != Be32(&d[at + 4]))
            Add(Rule::Volume, what + ": its little- and big-endian halves differ");
    }
    void BothEndian16(const Bytes& d, std::size_t at, const std::string& what) {
        if (Le16(&d[at]) != Be16(&d[at + 2]))
            Add(Rule::Volume, what + ": its little- and big-endian halves differ");
    }

    // Collects the primary and the Joliet descriptor first and checks their fields afterwards,
    // because some checks compare the two. On return primary_ or joliet_ is empty when no such
    // descriptor was found.
    void Descriptors() {
        std::uint64_t lba = 16;
        bool ended = false;
        // The limit of 64 sectors ends the search when no terminator comes. `lba` outlives the
        // loop, since its final value tells where the descriptors end.
        for (; lba < 16 + 64 && Within(lba * kBlock, kBlock); ++lba) {
            const Bytes d = Sector(lba);
            const std::string id(reinterpret_cast<const char*>(&d[1]), 5);
            const unsigned type = U8(&d[0]);
            // Stops on the foreign sector without counting it, so a recognition area that follows
            // at once is still looked at from its first sector.
            if (id != "CD001")
                break;
            if (U8(&d[6]) != 1)
                Add(Rule::Volume, "the descriptor at sector " + std::to_string(lba) + " has version " +
                                      std::to_string(U8(&d[6])));
            if (type == 255) {
                ended = true;
                // Steps past the terminator, because the break skips the loop's own increment.
                // With descriptors at 16 and 17 and the terminator at 18, `lba` ends at 19:
                // sectors 0 to 18 are claimed and the search for UDF begins at 19.
                ++lba;
                break;
            }
            if (type == 1) {
                if (!primary_.empty())
                    Add(Rule::Volume, "a second primary volume descriptor at sector " + std::to_string(lba));
                else
                    primary_ = d;
            } else if (type == 2) {
                // The three escape sequences stand for the three UCS-2 levels of Joliet. A
                // supplementary descriptor with another sequence is passed over without a
                // violation.
                const std::string escapes(reinterpret_cast<const char*>(&d[88]), 3);
                if (escapes == "%/@" || escapes == "%/C" || escapes == "%/E") {
                    if (!joliet_.empty())
                        Add(Rule::JolietDescriptor,
                            "a second Joliet descriptor at sector " + std::to_string(lba));
                    else
                        joliet_ = d;
                }
            }
        }
        if (!ended)
            Add(Rule::Volume, "no descriptor set terminator after the volume descriptors");
        // The primary descriptor has to be the first one. If it turns up later that is reported,
        // yet the check goes on with it.
        if (primary_.empty() || U8(&Sector(16)[0]) != 1) {
            Add(Rule::Volume, "no primary volume descriptor at sector 16");
            if (primary_.empty())
                return;
        }
        if (joliet_.empty())
            Add(Rule::JolietDescriptor, "no supplementary descriptor with a Joliet escape sequence");
        // Includes sectors 0 to 15, so a file or directory placed in the system area shows up as
        // an overlap.
        Claim(0, lba * kBlock, "the system area and the volume descriptors");
        Recognition(lba);
        VolumeFields(primary_, "the primary descriptor", Rule::Volume);
        if (!joliet_.empty()) {
            VolumeFields(joliet_, "the Joliet descriptor", Rule::JolietDescriptor);
            if (Le32(&joliet_[80]) != Le32(&primary_[80]))
                Add(Rule::JolietDescriptor, "the Joliet descriptor's volume size differs from the primary's");
            // The escape field runs from byte 88 to 119 and the sequence takes its first three
            // bytes, which leaves 91 to 119 to be zero.
            for (std::size_t at = 91; at < 120; ++at) {
                if (U8(&joliet_[at]) != 0) {
                    Add(Rule::JolietDescriptor, "bytes after the escape sequence are not zero");
                    break;
                }
            }
            JolietTexts();
        }
        PrimaryTexts();
    }

    // Checks the fields that both kinds of descriptor hold at the same offsets. The differing
    // halves of a number are filed under Rule::Volume even for the Joliet descriptor; the other
    // findings go under `rule`.
    void VolumeFields(const Bytes& d, const std::string& what, Rule rule) {
        BothEndian32(d, 80, what + "'s volume space size");
        BothEndian16(d, 120, what + "'s volume set size");
        BothEndian16(d, 124, what + "'s volume sequence number");
        BothEndian16(d, 128, what + "'s logical block size");
        BothEndian32(d, 132, what + "'s path table size");
        if (Le16(&d[128]) != kBlock)
            Add(rule, what + "'s logical block size is " + std::to_string(Le16(&d[128])));
        if (Le16(&d[120]) != 1 || Le16(&d[124]) != 1)
            Add(rule, what + " is not volume 1 of a set of 1");
        // Widened before the multiplication: from 2097152 sectors on, the product no longer fits
        // 32 bits.
        if (std::uint64_t{Le32(&d[80])} * kBlock != image_.Size())
            Add(rule, what + " gives a volume of " + std::to_string(Le32(&d[80])) +
                          " sectors; the image has " + std::to_string(image_.Size() / kBlock));
        if (U8(&d[881]) != 1)
            Add(rule, what + "'s file structure version is " + std::to_string(U8(&d[881])));
        // A directory record has 33 fixed bytes, and the root's identifier is a single byte, which
        // makes 34.
        if (U8(&d[156]) != 34)
            Add(rule, what + "'s root record is " + std::to_string(U8(&d[156])) + " bytes, not 34");
        // Four dates of 17 bytes follow each other from byte 813. The first 16 bytes of each are
        // digits; the last is a binary zone offset and is left out of the test. A date of sixteen
        // '0' characters passes.
        for (std::size_t at : {813u, 830u, 847u, 864u}) {
            bool digits = true;
            for (std::size_t i = 0; i < 16; ++i)
                digits = digits && U8(&d[at + i]) >= '0' && U8(&d[at + i]) <= '9';
            if (!digits)
                Add(rule, what + "'s date at byte " + std::to_string(at) + " is not 16 digits");
        }
    }

    // A character of the primary descriptor's a-characters (ECMA-119 7.4.1).
    static bool ACharacter(unsigned c) {
        // The character list begins with a blank, so blanks inside a text are legal here, unlike
        // in DCharacter.
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               std::string_view(" !\"%&'()*+,-./:;<=>?").find(static_cast<char>(c)) != std::string_view::npos;
    }
    // Judges the parts of 8.3 names as well as the volume fields. Lower-case letters, blanks and
    // dots fail, so the caller has to split a name before asking.
    static bool DCharacter(unsigned c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    }

    // Tests each text of the primary descriptor against the character set its field allows and
    // reports the first offending byte of each.
    void PrimaryTexts() {
        struct Field {
            std::size_t at, bytes;
            // True when the field takes the narrower d-characters, false for a-characters.
            bool d;
            const char* name;
        };
        const Field fields[] = {{8, 32, false, "system"},       {40, 32, true, "volume"},
                                {190, 128, true, "volume set"}, {318, 128, false, "publisher"},
                                {446, 128, false, "preparer"},  {574, 128, false, "application"}};
        for (const Field& f : fields) {
            // Trailing blanks are padding and must not be judged, because a blank is no
            // d-character. A field of nothing but blanks shrinks to length 0 and passes.
            std::size_t end = f.bytes;
            while (end > 0 && U8(&primary_[f.at + end - 1]) == ' ')
                --end;
            for (std::size_t i = 0; i < end; ++i) {
                const unsigned c = U8(&primary_[f.at + i]);
                if (!(f.d ? DCharacter(c) : ACharacter(c))) {
                    Add(Rule::Volume,
                        std::string("the primary descriptor's ") + f.name + " field holds byte " + Hex(c));
                    break;
                }
            }
        }
    }

    // Reads big-endian units, the order Joliet uses. An odd byte at the end is ignored, which is
    // how the 37-byte file fields can be passed as 36 bytes.
    static std::u16string Ucs2(const std::byte* at, std::size_t bytes) {
        std::u16string text;
        for (std::size_t i = 0; i + 1 < bytes; i += 2)
            text.push_back(static_cast<char16_t>(Be16(at + i)));
        return text;
    }

    // Padding needs no trimming here: a blank is U+0020 and passes the control character test. A
    // field padded with U+0000 is reported.
    void JolietTexts() {
        struct Field {
            std::size_t at, bytes;
            const char* name;
        };
        const Field fields[] = {{8, 32, "system"},       {40, 32, "volume"},     {190, 128, "volume set"},
                                {318, 128, "publisher"}, {446, 128, "preparer"}, {574, 128, "application"}};
        for (const Field& f : fields) {
            const std::u16string text = Ucs2(&joliet_[f.at], f.bytes);
            if (HasLoneSurrogate(text))
                Add(Rule::JolietDescriptor,
                    std::string("the Joliet ") + f.name + " field is not valid UTF-16");
            for (char16_t c : text) {
                if (c < 0x20) {
                    Add(Rule::JolietDescriptor,
                        std::string("the Joliet ") + f.name + " field holds U+" + Hex(c).substr(2));
                    break;
                }
            }
        }
    }

    // The three file fields of 37 bytes (ECMA-119 8.4.20 to 8.4.22): all blanks, or a file at the root.
    template <typename Named>
    void FileFields(const Bytes& d, Rule rule, const std::string& descriptor, Named names) {
        // Each field is 37 bytes long, hence 702, 739 and 776. `names` decides about one field and
        // returns the end of the message, or nothing when the field is in order.
        static const std::pair<std::size_t, const char*> fields[] = {
            {702, "copyright"}, {739, "abstract"}, {776, "bibliographic"}};
        for (const auto& [at, name] : fields) {
            const std::string field = std::string(descriptor) + "'s " + name + " file field";
            std::optional<std::string> problem = names(&d[at]);
            if (problem)
                Add(rule, field + " " + *problem);
        }
    }

    void JolietFileFields(const IsoNode& root) {
        FileFields(joliet_, Rule::JolietDescriptor, "the Joliet descriptor",
                   [&](const std::byte* at) -> std::optional<std::string> {
                       // 37 bytes hold 18 whole units and one byte over, which is looked at by
                       // itself. In a field left blank that byte may be zero or a blank.
                       std::u16string text = Ucs2(at, 36);
                       const unsigned last = U8(at + 36);
                       if (text == std::u16string(18, u' ') && (last == 0 || last == ' '))
                           return std::nullopt;
                       while (!text.empty() && text.back() == u' ')
                           text.pop_back();
                       // Looks among the root's direct children, so the Joliet tree must have been
                       // read before. The names there have already lost a ";1".
                       for (const IsoNode& child : root.children) {
                           if (!child.folder && child.name == text)
                               return std::nullopt;
                       }
                       // Shows the first three units as code points, so that a text written in the
                       // wrong encoding or byte order can be recognised from the message.
                       std::string units;
                       for (std::size_t i = 0; i < std::min<std::size_t>(text.size(), 3); ++i)
                           units += " U+" + Hex(text[i]).substr(2);
                       return "names no file at the root (it reads as" + units + "...)";
                   });
    }

    void PrimaryFileFields(const IsoNode& root) {
        FileFields(primary_, Rule::Volume, "the primary descriptor",
                   [&](const std::byte* at) -> std::optional<std::string> {
                       std::string text(reinterpret_cast<const char*>(at), 37);
                       while (!text.empty() && text.back() == ' ')
                           text.pop_back();
                       if (text.empty())
                           return std::nullopt;
                       for (const IsoNode& child : root.children) {
                           const std::string id(reinterpret_cast<const char*>(child.id.data()),
                                                child.id.size());
                           // Accepts the name with or without its version: for the record
                           // "README.TXT;1" both "README.TXT;1" and "README.TXT" match. When the
                           // identifier has no ';', the cut leaves it whole.
                           if (!child.folder && (id == text || id.substr(0, id.find(';')) == text))
                               return std::nullopt;
                       }
                       return "names no file at the root";
                   });
    }

    // ---- ISO 9660 and Joliet directories ----

    static std::optional<std::int64_t> RecordDate(const std::byte* at) {
        // The seven bytes are the years since 1900, month, day, hour, minute, second and the zone.
        // A field out of range, such as month 0 in a date of zeros, makes the whole date nothing.
        const int month = static_cast<int>(U8(at + 1)), day = static_cast<int>(U8(at + 2));
        const int hour = static_cast<int>(U8(at + 3)), minute = static_cast<int>(U8(at + 4));
        const int second = static_cast<int>(U8(at + 5));
        // The zone is a signed count of quarter hours, so the byte has to go through signed char:
        // 0xFC means -4, one hour west. The accepted range of -48 to 52 is 12 hours west to 13
        // hours east.
        const int offset = static_cast<signed char>(U8(at + 6));
        if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59 ||
            offset < -48 || offset > 52)
            return std::nullopt;
        // The recorded time is local, so the offset is taken away to reach UTC: 12:00 with offset
        // 4 is 12:00 - 3600 seconds = 11:00.
        return Seconds(1900 + U8(at), month, day, hour, minute, second) - std::int64_t{offset} * 15 * 60;
    }

    // Builds the whole tree from the root record embedded at byte 156 of the descriptor, then
    // checks that tree's path tables. Returns nothing when the root directory itself cannot be
    // read; damage further down leaves a partial tree.
    std::optional<IsoNode> ReadTree(const Bytes& descriptor, bool joliet) {
        const char* kind = joliet ? "Joliet" : "ISO 9660";
        IsoNode root;
        root.folder = true;
        root.lba = Le32(&descriptor[156 + 2]);
        root.bytes = Le32(&descriptor[156 + 10]);
        root.path = std::string(kind) + " /";
        root.date = RecordDate(&descriptor[156 + 18]);
        std::set<std::uint32_t> visited;
        std::vector<IsoNode*> folders; // in path table order: level by level, each in record order
        // The root is passed as its own parent, since its ".." record points back at the root.
        if (!ReadDirectory(root, root, joliet, 1, visited))
            return std::nullopt;
        folders.push_back(&root);
        // Walks by index because `folders` grows inside the loop and may move its storage. The
        // pointers it holds stay good, as the children lists no longer change once ReadDirectory
        // has returned.
        for (std::size_t f = 0; f < folders.size(); ++f) {
            for (IsoNode& child : folders[f]->children) {
                if (child.folder)
                    folders.push_back(&child);
            }
        }
        // The root is claimed here; ReadDirectory claims just the subfolders it finds.
        Claim(std::uint64_t{root.lba} * kBlock, root.bytes, std::string(kind) + " directory /");
        // Has to run before the return, while the pointers in `folders` still lead to the local
        // root.
        PathTables(descriptor, folders, kind);
        return root;
    }

    // Reads one directory's records into `folder.children`, then descends. The result matters for
    // the root alone: for a subfolder it is ignored, so one unreadable folder does not end the
    // walk.
    bool ReadDirectory(IsoNode& folder, const IsoNode& parent, bool joliet, int level,
                       std::set<std::uint32_t>& visited) {
        const Rule nameRule = joliet ? Rule::JolietName : Rule::ShortName;
        // Remembers directories by sector, within one tree. A folder that points back at an
        // ancestor would otherwise be read over and over.
        if (!visited.insert(folder.lba).second) {
            Add(Rule::Directory, folder.path + ": its directory was read before (a loop)");
            return false;
        }
        if (folder.bytes % kBlock != 0 || folder.bytes == 0)
            Add(Rule::Directory, folder.path + ": its directory is " + std::to_string(folder.bytes) +
                                     " bytes, not whole sectors");
        std::optional<Bytes> data = Read(std::uint64_t{folder.lba} * kBlock, folder.bytes, Rule::Directory,
                                         folder.path + "'s directory");
        if (!data)
            return false;
        std::size_t at = 0;
        int position = 0;
        const Bytes* previous = nullptr;
        bool continuing = false; // the last record had the multi-extent flag
        while (at < data->size()) {
            const std::size_t length = U8(&(*data)[at]);
            // A zero length means the sector holds no more records, since a record may not cross
            // into the next one. The step goes to the next boundary: from byte 2000 to 2048, and
            // from 2048 itself to 4096, so the loop always advances.
            if (length == 0) {
                at = (at / kBlock + 1) * kBlock;
                continue;
            }
            const std::string where = folder.path + " (record at byte " + std::to_string(at) + ")";
            // 34 bytes are the 33 fixed ones and the shortest identifier. After a broken record
            // the start of the next is unknown, so the rest of this directory is given up.
            if (length < 34 || at % kBlock + length > kBlock) {
                Add(Rule::Directory, where + ": a record of " + std::to_string(length) +
                                         " bytes crosses its sector's end or is too short");
                break;
            }
            const std::byte* r = &(*data)[at];
            const std::size_t idBytes = U8(r + 32);
            // Must come before the identifier is copied, as its length byte is independent of the
            // record's length.
            if (33 + idBytes > length) {
                Add(Rule::Directory, where + ": its identifier runs past the record");
                break;
            }
            if (Le32(r + 2) != Be32(r + 6) || Le32(r + 10) != Be32(r + 14) || Le16(r + 28) != Be16(r + 30))
                Add(Rule::Directory, where + ": its little- and big-endian fields differ");
            if (U8(r + 1) != 0)
                Add(Rule::Directory, where + ": has an extended attribute record");
            // Bit 0x02 marks a folder; bit 0x80 says that another record with a further section of
            // the same file follows.
            const unsigned flags = U8(r + 25);
            const bool isFolder = (flags & 2) != 0;
            Bytes id(r + 33, r + 33 + idBytes);
            const std::uint32_t lba = Le32(r + 2);
            const std::uint32_t size = Le32(r + 10);
            // Moves on before any of the `continue` statements below, so a skipped record cannot
            // be read again. `r` still points at the current one.
            at += length;
            // The first two records stand for the folder itself and its parent, with the single
            // bytes 0 and 1 as identifiers. They are checked against sector and length as the
            // parent's record gave them, and do not become children.
            if (position < 2) {
                const IsoNode& expect = position == 0 ? folder : parent;
                const char* name = position == 0 ? "\".\"" : "\"..\"";
                if (idBytes != 1 || U8(&id[0]) != static_cast<unsigned>(position) || !isFolder)
                    Add(Rule::Directory,
                        folder.path + ": record " + std::to_string(position + 1) + " is not " + name);
                else if (lba != expect.lba || size != expect.bytes)
                    Add(Rule::Directory, folder.path + ": its " + name + " record points at sector " +
                                             std::to_string(lba) + ", not " + std::to_string(expect.lba));
                ++position;
                continue;
            }
            ++position;
            if (flags & 0x80 && isFolder)
                Add(Rule::MultiExtent, where + ": a folder with the multi-extent flag");
            // A record whose name cannot be taken is left out altogether; the order and section
            // checks then go on from the record before it.
            if (!Name(folder, id, isFolder, joliet, nameRule, where))
                continue;
            // A record continues the last file when that one had the multi-extent flag and the
            // identifiers agree. A 5 GiB file may thus come as records of 4294965248 and
            // 1073743872 bytes, which add up in one node.
            if (continuing && !folder.children.empty() &&
                folder.children.back().id == Identifier(id, joliet)) {
                IsoNode& file = folder.children.back();
                // Checked on the section before the new one: a section that ends inside a sector
                // would leave a gap in the file's bytes.
                if (file.pieces.back().bytes % kBlock != 0)
                    Add(Rule::MultiExtent, file.path + ": a section but the last is " +
                                               std::to_string(file.pieces.back().bytes) +
                                               " bytes, not whole sectors");
                file.pieces.push_back({std::uint64_t{lba} * kBlock, size});
                file.size += size;
            } else {
                if (continuing)
                    Add(Rule::MultiExtent,
                        folder.children.back().path + ": its last section has the multi-extent flag");
                // Reached just for the first record of an entry: further sections repeat the
                // identifier and would fail a strict order.
                if (previous != nullptr && !InOrder(*previous, id, joliet))
                    Add(Rule::Directory, where + ": not in the order of identifiers after the record before");
                IsoNode node;
                node.id = Identifier(id, joliet);
                node.name = DisplayName(node.id, joliet);
                node.folder = isFolder;
                // Stays the first section's sector when more follow; the signatures for matching
                // the ISO 9660 tree are built on it.
                node.lba = lba;
                node.bytes = size;
                node.size = isFolder ? 0 : size;
                if (!isFolder)
                    node.pieces.push_back({std::uint64_t{lba} * kBlock, size});
                node.date = RecordDate(r + 18);
                // The root's path ends in a slash already, so a second one is avoided: "Joliet /"
                // and "a" give "Joliet /a".
                node.path = (folder.path.back() == '/' ? folder.path : folder.path + "/") + Utf8(node.name);
                folder.children.push_back(std::move(node));
            }
            // Points into the children list, which the next push_back may move. That is sound
            // because it is read before that push_back and set again after it.
            previous = &folder.children.back().id;
            continuing = (flags & 0x80) != 0;
        }
        if (continuing)
            Add(Rule::MultiExtent,
                folder.children.back().path + ": its last section has the multi-extent flag");
        // Counts records and not names, so it also speaks up for a directory that is empty or
        // broke off at once.
        if (position < 2)
            Add(Rule::Directory, folder.path + ": no \".\" and \"..\" records");
        Unique(folder, nameRule);
        if (level > 8 && std::any_of(folder.children.begin(), folder.children.end(),
                                     [](const IsoNode& n) { return n.folder; }))
            Add(Rule::Directory, folder.path + ": folders below the eighth level");
        // Descends after the whole directory is read, when `folder.children` has stopped growing
        // and references to its elements hold.
        for (IsoNode& child : folder.children) {
            if (!child.folder)
                continue;
            Claim(std::uint64_t{child.lba} * kBlock, child.bytes,
                  (joliet ? "Joliet directory " : "directory ") + child.path);
            // Bounds the recursion together with `visited`. A folder at the limit keeps an empty
            // children list, so what the tree holds in it is then reported as missing.
            if (level < 16)
                ReadDirectory(child, folder, joliet, level + 1, visited);
        }
        return true;
    }

    // Joliet identifiers lose a version suffix ";1" some writers add; ISO 9660 ones keep theirs.
    static Bytes Identifier(const Bytes& id, bool joliet) {
        // Compares the last four bytes, two big-endian units: 00 3B 00 31 is cut off. The size
        // test comes first so that the indexes stay inside the identifier.
        if (joliet && id.size() >= 4 && Be16(&id[id.size() - 2]) == u'1' && Be16(&id[id.size() - 4]) == u';')
            return Bytes(id.begin(), id.end() - 4);
        return id;
    }

    // Joliet bytes are read as big-endian units; an ISO 9660 identifier gets one unit for each
    // byte, version included.
    static std::u16string DisplayName(const Bytes& id, bool joliet) {
        std::u16string name;
        if (joliet)
            return Ucs2(id.data(), id.size() - id.size() % 2);
        for (std::byte b : id)
            name.push_back(static_cast<char16_t>(U8(&b)));
        return name;
    }

    // The rules of the name itself; false when the record cannot be taken as an entry.
    bool Name(const IsoNode& folder, const Bytes& id, bool isFolder, bool joliet, Rule rule,
              const std::string& where) {
        // A broken rule is reported, but the name is still taken and true returned, so that the
        // later comparisons see the entry. False is kept for an empty identifier and for a Joliet
        // one with half a unit.
        if (id.empty()) {
            Add(rule, where + ": an empty identifier");
            return false;
        }
        if (joliet) {
            if (id.size() % 2 != 0) {
                Add(rule, where + ": an identifier of an odd number of bytes");
                return false;
            }
            // The version is removed first, so ";1" neither counts towards the 64 units nor trips
            // the test for ';' below.
            const std::u16string name = DisplayName(Identifier(id, true), true);
            if (name.size() > 64)
                Add(rule, where + ": a name of " + std::to_string(name.size()) + " units, more than 64");
            if (HasLoneSurrogate(name))
                Add(rule, where + ": a name that is not valid UTF-16");
            for (char16_t c : name) {
                if (c < 0x20 || std::u16string_view(u"*/:;?\\").find(c) != std::u16string_view::npos) {
                    Add(rule, where + ": a name with U+" + Hex(c).substr(2));
                    break;
                }
            }
            return true;
        }
        (void)folder;
        const std::string text(reinterpret_cast<const char*>(id.data()), id.size());
        const auto legal = [](std::string_view part) {
            return std::all_of(part.begin(), part.end(),
                               [](char c) { return DCharacter(static_cast<unsigned char>(c)); });
        };
        bool ok;
        if (isFolder) {
            // Folder names have no extension and no version: up to eight d-characters, so a dot
            // makes one illegal.
            ok = !text.empty() && text.size() <= 8 && legal(text);
        } else {
            const std::size_t dot = text.find('.');
            const std::size_t semi = text.find(';');
            // A file name needs both separators, in this order, even without an extension:
            // "README.;1" is legal, "README;1" is not. A second dot before the version falls into
            // the extension and fails there.
            ok = dot != std::string::npos && semi != std::string::npos && dot < semi;
            if (ok) {
                const std::string stem = text.substr(0, dot), ext = text.substr(dot + 1, semi - dot - 1);
                const std::string version = text.substr(semi + 1);
                // The tests run from left to right, so std::stoi gets one to five digits: it
                // cannot throw, and at most 99999 fits an int.
                ok = !stem.empty() && stem.size() <= 8 && ext.size() <= 3 && legal(stem) && legal(ext) &&
                     !version.empty() && version.size() <= 5 &&
                     std::all_of(version.begin(), version.end(),
                                 [](char c) { return c >= '0' && c <= '9'; }) &&
                     std::stoi(version) >= 1 && std::stoi(version) <= 32767;
            }
        }
        if (!ok)
            Add(rule,
                where + ": \"" + text + "\" is no legal 8.3 " + (isFolder ? "folder" : "file") + " name");
        return true;
    }

    // Reports each repeated name in one directory. Joliet identifiers are compared whole, as they
    // were stored without a ";1".
    void Unique(const IsoNode& folder, Rule rule) {
        std::set<Bytes> seen;
        for (const IsoNode& child : folder.children) {
            Bytes key = child.id;
            // With the version cut off, "A.TXT;1" and "A.TXT;2" count as the same name.
            if (rule == Rule::ShortName) // versions do not tell two names apart for a reader
                key.erase(std::find(key.begin(), key.end(), std::byte{';'}), key.end());
            if (!seen.insert(key).second)
                Add(rule, folder.path + ": \"" + Utf8(child.name) + "\" is there twice");
        }
    }

    // ECMA-119 9.3: by name, then extension, each padded with blanks, then by version, highest first.
    static bool InOrder(const Bytes& before, const Bytes& after, bool joliet) {
        // The order is strict, here and in the last step below: two equal identifiers in a row
        // count as out of order.
        if (joliet) // by code units, which is byte order of UCS-2 big-endian
            return std::lexicographical_compare(before.begin(), before.end(), after.begin(), after.end());
        // Splits "FOO.TXT;2" into "FOO", "TXT" and 2. A folder's identifier has neither dot nor
        // version and gives an empty extension and 0.
        const auto split = [](const Bytes& id) {
            std::string text(reinterpret_cast<const char*>(id.data()), id.size());
            const std::size_t semi = text.find(';');
            const std::string version = semi == std::string::npos ? "" : text.substr(semi + 1);
            text = text.substr(0, semi);
            const std::size_t dot = text.find('.');
            return std::tuple(text.substr(0, dot), dot == std::string::npos ? "" : text.substr(dot + 1),
                              version.empty() ? 0 : std::atoi(version.c_str()));
        };
        auto [n1, e1, v1] = split(before);
        auto [n2, e2, v2] = split(after);
        // Makes both parts equally long. The blank sorts below each d-character, so "AB" comes
        // before "AB1".
        const auto padded = [](std::string a, std::string b) {
            const std::size_t n = std::max(a.size(), b.size());
            a.resize(n, ' ');
            b.resize(n, ' ');
            return std::pair(a, b);
        };
        const auto [pn1, pn2] = padded(n1, n2);
        if (pn1 != pn2)
            return pn1 < pn2;
        const auto [pe1, pe2] = padded(e1, e2);
        if (pe1 != pe2)
            return pe1 < pe2;
        // The higher version comes first, so ";2" may precede ";1" but not follow it.
        return v1 > v2;
    }

    // Returns the entries as recorded, or nothing when the table cannot be read or an entry is
    // broken. The offsets after a broken entry are unknown, so a part of a table is not handed
    // back.
    std::optional<std::vector<PathEntry>> ReadPathTable(std::uint32_t lba, std::uint32_t bytes,
                                                        bool bigEndian, const std::string& what) {
        std::optional<Bytes> data = Read(std::uint64_t{lba} * kBlock, bytes, Rule::PathTable, what);
        if (!data)
            return std::nullopt;
        Claim(std::uint64_t{lba} * kBlock, bytes, what);
        std::vector<PathEntry> entries;
        for (std::size_t at = 0; at < data->size();) {
            const std::size_t idBytes = U8(&(*data)[at]);
            // Eight fixed bytes come before the identifier. An identifier length of 0 is refused,
            // since the root's too takes one byte.
            if (idBytes == 0 || at + 8 + idBytes > data->size()) {
                Add(Rule::PathTable, what + ": a broken entry at byte " + std::to_string(at));
                return std::nullopt;
            }
            const std::byte* e = &(*data)[at];
            entries.push_back({Bytes(e + 8, e + 8 + idBytes), bigEndian ? Be32(e + 2) : Le32(e + 2),
                               bigEndian ? Be16(e + 6) : Le16(e + 6)});
            // An odd identifier is followed by a padding byte: one of 5 bytes takes 8 + 5 + 1 =
            // 14, the root's single byte 8 + 1 + 1 = 10.
            at += 8 + idBytes + idBytes % 2;
        }
        return entries;
    }

    // Derives from the directories what a path table has to say, then holds each recorded table
    // against that list. Sector, name and parent number are compared entry by entry, so the order
    // is checked too.
    void PathTables(const Bytes& d, const std::vector<IsoNode*>& folders, const char* kind) {
        std::vector<PathEntry> expected;
        std::map<const IsoNode*, std::uint16_t> number;
        std::map<const IsoNode*, const IsoNode*> parentOf;
        // The nodes hold no link to their parent, so it is gathered here from the children lists.
        // The root is in no list and is handled apart below.
        for (IsoNode* f : folders) {
            for (const IsoNode& child : f->children)
                parentOf[&child] = f;
        }
        for (std::size_t i = 0; i < folders.size(); ++i) {
            // Numbers start at 1 and stop at 65535, the most the 16-bit parent field can hold.
            // Folders come level by level, so a parent has its number before its children ask for
            // it.
            number[folders[i]] = static_cast<std::uint16_t>(std::min<std::size_t>(i + 1, 0xFFFF));
            const IsoNode* parent = i == 0 ? folders[0] : parentOf[folders[i]];
            expected.push_back(
                {i == 0 ? Bytes{std::byte{0}} : folders[i]->id, folders[i]->lba, number[parent]});
        }
        const std::uint32_t bytes = Le32(&d[132]);
        const std::string name = std::string(kind) + " path table";
        // Two little-endian tables, then two big-endian ones, each pair with the optional copy
        // second. The sector of a big-endian table is itself stored big-endian. One size field at
        // byte 132 serves for the four.
        const std::pair<std::uint32_t, bool> tables[] = {
            {Le32(&d[140]), false}, {Le32(&d[144]), false}, {Be32(&d[148]), true}, {Be32(&d[152]), true}};
        for (std::size_t t = 0; t < 4; ++t) {
            const auto [lba, big] = tables[t];
            // Sector 0 means there is no such table, which is allowed for the optional copies at
            // odd places in the list.
            if (lba == 0) {
                if (t % 2 == 0)
                    Add(Rule::PathTable, "no " + std::string(big ? "big" : "little") + "-endian " + name);
                continue;
            }
            const std::string what = std::string(big ? "the big-endian " : "the little-endian ") +
                                     (t % 2 ? "optional " : "") + name;
            std::optional<std::vector<PathEntry>> got = ReadPathTable(lba, bytes, big, what);
            if (!got)
                continue;
            if (got->size() != expected.size())
                Add(Rule::PathTable, what + " holds " + std::to_string(got->size()) +
                                         " folders; the directories " + std::to_string(expected.size()));
            // When the counts differ, the part both lists have is still compared, so the messages
            // also show where they part ways.
            for (std::size_t i = 0; i < std::min(got->size(), expected.size()); ++i) {
                if ((*got)[i] != expected[i]) {
                    Add(Rule::PathTable, what + ": entry " + std::to_string(i + 1) + " (\"" +
                                             Utf8(DisplayName((*got)[i].id, kind[0] == 'J')) + "\", sector " +
                                             std::to_string((*got)[i].lba) + ", parent " +
                                             std::to_string((*got)[i].parent) +
                                             ") is not the directories' \"" +
                                             Utf8(DisplayName(expected[i].id, kind[0] == 'J')) +
                                             "\", sector " + std::to_string(expected[i].lba) + ", parent " +
                                             std::to_string(expected[i].parent));
                }
            }
        }
    }

    // ---- the trees against the tree they were made of ----

    void CheckDate(const std::optional<std::int64_t>& date, std::size_t index, const std::string& path,
                   Rule rule) {
        // Tells the tree's date from the recorded one to the second. With the option off, dates
        // are not judged at all, not even unreadable ones.
        if (!options_.dates)
            return;
        const std::int64_t expected = tree_.At(index).modified;
        // A directory record stores the year as one byte from 1900, which reaches 2155. Earlier
        // and later dates are expected at these limits: one from 1850 must read 1900-01-01
        // 00:00:00.
        const std::int64_t low = Seconds(1900, 1, 1, 0, 0, 0), high = Seconds(2155, 12, 31, 23, 59, 59);
        if (!date)
            Add(rule, path + ": its date is not a date");
        else if (*date != std::clamp(expected, low, high))
            Add(rule,
                path + ": dated " + std::to_string(*date) + ", the tree says " + std::to_string(expected));
    }

    // The Joliet or the UDF tree against the tree, entry by entry under the same names; the Joliet
    // tree's file sections are what the other trees' must equal.
    void CompareNamed(const IsoNode& folder, std::size_t index, bool udf) {
        // Works in two passes: first each entry of the tree is looked up by name in the folder,
        // then the folder's entries that the tree lacks are reported.
        const char* side = udf ? "UDF " : "Joliet ";
        std::map<std::u16string, const IsoNode*> byName;
        for (const IsoNode& child : folder.children) {
            // The first of two equal names is kept. The repetition is reported for UDF alone,
            // since Unique has done so for the Joliet directories.
            if (!byName.emplace(child.name, &child).second && udf)
                Add(Rule::UdfName, child.path + " is there twice");
        }
        std::set<std::u16string> expected;
        for (std::size_t c : tree_.At(index).children) {
            const isoimage::Entry& entry = tree_.At(c);
            expected.insert(entry.name);
            const auto found = byName.find(entry.name);
            if (found == byName.end()) {
                // The folder is not entered further, so a missing folder gives one message and not
                // one for each entry in it.
                Add(Rule::Structure, side + FilePath(c) + " is missing");
                continue;
            }
            const IsoNode& node = *found->second;
            CheckDate(node.date, c, node.path, Rule::Date);
            if (node.folder != entry.folder) {
                Add(Rule::Structure,
                    node.path + (entry.folder ? " is a file, not a folder" : " is a folder, not a file"));
                continue;
            }
            if (entry.folder) {
                CompareNamed(node, c, udf);
                continue;
            }
            if (node.size != entry.size)
                Add(udf ? Rule::UdfFileEntry : Rule::Structure,
                    node.path + " is " + std::to_string(node.size) + " bytes, not " +
                        std::to_string(entry.size));
            // The share key is built from the tree's index and not from the path, so that the
            // trees' claims for one file are recognised as the same data.
            for (const Piece& p : node.pieces) // one file's data, whichever tree points at it
                Claim(p.at, p.bytes, "the data of " + node.path, "data " + std::to_string(c));
            if (!udf) {
                // A directory record holds the size in 32 bits, 4294967295 at most, so a larger
                // file must be split over several.
                if (entry.size > 0xFFFFFFFFull && node.pieces.size() < 2)
                    Add(Rule::MultiExtent, node.path + " is 4 GiB or more in one section");
                jolietPieces_[c] = Joined(node.pieces);
                jolietLba_[c] = node.lba;
                continue;
            }
            // Compared after joining, because an allocation descriptor holds at most 2^30 - 1
            // bytes and so UDF cuts a large file into more pieces than Joliet does. A file that
            // the Joliet tree lacks is not compared.
            const auto iso = jolietPieces_.find(c);
            if (iso != jolietPieces_.end() && Joined(node.pieces) != iso->second)
                Add(Rule::UdfExtent,
                    node.path + ": its extents are not the Joliet tree's (from sector " +
                        std::to_string(node.pieces.empty() ? 0 : node.pieces.front().at / kBlock) + ", not " +
                        std::to_string(iso->second.empty() ? 0 : iso->second.front().at / kBlock) + ")");
        }
        for (const IsoNode& child : folder.children) {
            if (expected.count(child.name))
                continue;
            Add(udf ? Rule::UdfName : Rule::JolietName, child.path + " is not in the tree");
            // Claimed without a share key: if a stray entry points into a known file's data, that
            // counts as an overlap.
            for (const Piece& p : child.pieces)
                Claim(p.at, p.bytes, "the data of " + child.path);
        }
    }

    // Sorted, so that the order of the entries has no influence: the writer's short names may sort
    // differently from the tree's names. An empty folder gives "()".
    static std::string Folder(std::vector<std::string> parts) {
        std::sort(parts.begin(), parts.end());
        std::string s = "(";
        for (const std::string& p : parts)
            s += p + ",";
        return s + ")";
    }

    // Describes a tree entry by size and first sector: a file of 3000 bytes whose Joliet record
    // names sector 40 is "f3000@40". A folder is made of its entries' signatures, down to the
    // bottom.
    std::string Signature(std::size_t index) const {
        const isoimage::Entry& entry = tree_.At(index);
        if (!entry.folder) {
            const auto lba = jolietLba_.find(index);
            return "f" + std::to_string(entry.size) + "@" +
                   (entry.size == 0           ? ""
                    : lba == jolietLba_.end() ? "?"
                                              : std::to_string(lba->second));
        }
        std::vector<std::string> parts;
        for (std::size_t c : entry.children)
            parts.push_back(Signature(c));
        return Folder(std::move(parts));
    }

    // Must produce the same text as the overload for tree entries, character for character; a
    // change in one has to be made in the other.
    static std::string Signature(const IsoNode& node) {
        if (!node.folder)
            return "f" + std::to_string(node.size) + "@" + (node.size == 0 ? "" : std::to_string(node.lba));
        std::vector<std::string> parts;
        for (const IsoNode& c : node.children)
            parts.push_back(Signature(c));
        return Folder(std::move(parts));
    }

    // The ISO 9660 tree's names are made by the writer, so its entries are matched to the tree's by what
    // they hold: a file by its data (the one the Joliet tree names), a folder by everything below it.
    void ComparePrimary(const IsoNode& folder, std::size_t index) {
        const isoimage::Entry& entry = tree_.At(index);
        // Several entries may have the same signature, so this must allow equal keys. Each match
        // is removed, which lets a tree entry be used once and leaves the unmatched ones at the
        // end.
        std::multimap<std::string, std::size_t> expected;
        for (std::size_t c : entry.children)
            expected.emplace(Signature(c), c);
        for (const IsoNode& child : folder.children) {
            // Entries alike in what they hold (empty files, empty folders) are told apart by their dates.
            const auto [first, last] = expected.equal_range(Signature(child));
            // Falls back on the first candidate when no date fits, so that the entry is paired all
            // the same and CheckDate can name the wrong date.
            auto found = first == last ? expected.end() : first;
            for (auto candidate = first; candidate != last && child.date; ++candidate) {
                if (tree_.At(candidate->second).modified == *child.date) {
                    found = candidate;
                    break;
                }
            }
            if (found == expected.end()) {
                Add(Rule::Structure, child.path + " (" +
                                         (child.folder ? "a folder" : std::to_string(child.size) + " bytes") +
                                         ") matches nothing the tree holds there");
                continue;
            }
            const std::size_t c = found->second;
            // `found` is invalid after this; the index was copied out before.
            expected.erase(found);
            CheckDate(child.date, c, child.path, Rule::Date);
            if (child.folder) {
                ComparePrimary(child, c);
            } else {
                // The signature covers the size and the first sector alone, so a wrong later
                // section of a large file shows up here.
                const auto joliet = jolietPieces_.find(c);
                if (joliet != jolietPieces_.end() && Joined(child.pieces) != joliet->second)
                    Add(Rule::MultiExtent, child.path + ": its sections differ from the Joliet tree's");
                for (const Piece& p : child.pieces)
                    Claim(p.at, p.bytes, "the data of " + FilePath(c), "data " + std::to_string(c));
            }
        }
        for (const auto& [signature, c] : expected)
            Add(Rule::Structure, "ISO 9660: " + FilePath(c) + " has no entry in " + folder.path);
    }

    // Compares the image with the source in chunks of 64 KiB, so a file of any size needs just two
    // buffers. The pieces must be walked in file order, because a Content can be read forwards
    // only.
    void FileBytes() {
        constexpr std::size_t kChunk = 1 << 16;
        Bytes want(kChunk), got(kChunk);
        for (const auto& [index, pieces] : jolietPieces_) {
            const isoimage::Entry& entry = tree_.At(index);
            std::unique_ptr<isoimage::Content> content = source_.Open(entry.content);
            std::uint64_t offset = 0;
            bool differs = false;
            for (const Piece& p : pieces) {
                for (std::uint64_t done = 0; done < p.bytes && !differs;) {
                    const std::size_t n =
                        static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, p.bytes - done));
                    std::size_t have = 0;
                    // Read may deliver less than asked for, so it is repeated until the chunk is
                    // full or the source ends with 0.
                    while (have < n) {
                        const std::size_t r = content->Read(want.data() + have, n - have);
                        if (r == 0)
                            break;
                        have += r;
                    }
                    // Data past the image's end was reported when it was claimed, so the file is
                    // dropped here without a second message.
                    if (!Within(p.at + done, n)) {
                        differs = true;
                        break;
                    }
                    image_.Read(p.at + done, got.data(), n);
                    // A source that ends early counts as a difference too. If 3000 bytes are
                    // expected and the source gives 100 that agree, the loop stops at `have` and
                    // byte 100 is named.
                    if (have != n || std::memcmp(want.data(), got.data(), n) != 0) {
                        std::size_t i = 0;
                        while (i < have && want[i] == got[i])
                            ++i;
                        Add(Rule::FileBytes, FilePath(index) + " differs from its source at byte " +
                                                 std::to_string(offset + i));
                        // Ends the comparison of this file: after one shifted byte, almost each
                        // following chunk would differ as well.
                        differs = true;
                    }
                    done += n;
                    offset += n;
                }
            }
        }
    }

    // Sorting by start lets the inner loop stop at the first range that begins at or after the end
    // of `a`, since those behind it begin no earlier. Neighbours that merely touch are not
    // reported.
    void Overlaps() {
        std::sort(extents_.begin(), extents_.end(), [](const Extent& a, const Extent& b) {
            return std::tie(a.begin, a.end) < std::tie(b.begin, b.end);
        });
        for (std::size_t i = 0; i + 1 < extents_.size(); ++i) {
            for (std::size_t j = i + 1; j < extents_.size() && extents_[j].begin < extents_[i].end; ++j) {
                const Extent& a = extents_[i];
                const Extent& b = extents_[j];
                // An empty share key matches nothing, not even another empty one, so two
                // directories at one place are reported.
                if (!a.share.empty() && a.share == b.share && a.begin == b.begin && a.end == b.end)
                    continue;
                if (!a.share.empty() && a.share == b.share)
                    continue; // one file's data seen by two trees; their sections are compared elsewhere
                Add(Rule::Overlap, a.owner + " and " + b.owner + " share bytes from sector " +
                                       std::to_string(std::max(a.begin, b.begin) / kBlock));
            }
        }
    }

    // ---- UDF ----

    void Recognition(std::uint64_t lba) {
        // The extended area follows the ISO 9660 descriptors: BEA01, then NSR02 or NSR03, then TEA01.
        std::vector<std::string> ids;
        // Keeps where the area begins, for the search limit and for the claim. `lba` itself moves
        // on to the first sector that holds no known identifier.
        const std::uint64_t first = lba;
        for (; lba < first + 32 && Within(lba * kBlock, kBlock); ++lba) {
            const Bytes d = Sector(lba);
            const std::string id(reinterpret_cast<const char*>(&d[1]), 5);
            if (id != "BEA01" && id != "NSR02" && id != "NSR03" && id != "TEA01" && id != "BOOT2" &&
                id != "CDW02")
                break;
            if (U8(&d[0]) != 0 || U8(&d[6]) != 1)
                Add(Rule::UdfRecognition, id + " at sector " + std::to_string(lba) + " has type " +
                                              std::to_string(U8(&d[0])) + ", version " +
                                              std::to_string(U8(&d[6])));
            ids.push_back(id);
        }
        const auto nsr =
            std::find_if(ids.begin(), ids.end(), [](const std::string& s) { return s.rfind("NSR", 0) == 0; });
        // Looks for the tag of an anchor at sector 256. An anchor without an NSR descriptor is a
        // half-written UDF volume, while an image with neither is a plain ISO 9660 one and passes.
        const bool anchored = Within(256 * kBlock, kBlock) && Le16(&Sector(256)[0]) == 2;
        if (nsr == ids.end()) {
            if (!ids.empty() || anchored)
                Add(Rule::UdfRecognition,
                    "UDF structures without an NSR descriptor after the ISO 9660 descriptors");
            return;
        }
        udfRecognised_ = true;
        // Kept for later: it decides which descriptor version the tags must carry, 2 under NSR02
        // and 3 otherwise, and what the partition must say of its contents.
        nsr_ = *nsr;
        // TEA01 is searched from the NSR descriptor onwards, so one that stands before it does not
        // count.
        if (ids.front() != "BEA01" || std::find(nsr, ids.end(), "TEA01") == ids.end())
            Add(Rule::UdfRecognition, "the NSR descriptor is not between BEA01 and TEA01");
        Claim(first * kBlock, (lba - first) * kBlock, "the UDF recognition sequence");
    }

    // A descriptor's tag (ECMA-167 3/7.2): false when it is not the descriptor expected at all.
    bool Tag(const std::byte* d, std::size_t available, std::uint16_t id, std::uint32_t location,
             const std::string& what) {
        // The one mismatch that returns false, because the bytes after the tag then belong to
        // another kind of descriptor. Other faults in the tag are reported and the caller reads
        // on.
        if (Le16(d) != id) {
            Add(Rule::UdfTag,
                what + ": tag identifier " + std::to_string(Le16(d)) + ", not " + std::to_string(id));
            return false;
        }
        // The checksum is the sum of the tag's 16 bytes modulo 256, without byte 4, where the
        // checksum itself is stored.
        unsigned sum = 0;
        for (int i = 0; i < 16; ++i)
            sum += i == 4 ? 0 : U8(d + i);
        if ((sum & 0xFF) != U8(d + 4))
            Add(Rule::UdfTag,
                what + ": tag checksum " + Hex(U8(d + 4)) + ", the bytes sum to " + Hex(sum & 0xFF));
        const unsigned version = Le16(d + 2);
        if (version != (nsr_ == "NSR02" ? 2u : 3u))
            Add(Rule::UdfTag, what + ": descriptor version " + std::to_string(version) + " under " + nsr_);
        // The CRC covers the bytes after the 16-byte tag. Its length comes from the image and is
        // tested first, or the CRC would run past the caller's buffer.
        const std::size_t crcLength = Le16(d + 10);
        if (16 + crcLength > available)
            Add(Rule::UdfTag,
                what + ": a CRC length of " + std::to_string(crcLength) + " past the descriptor");
        else if (Crc16(d + 16, crcLength) != Le16(d + 8))
            Add(Rule::UdfTag,
                what + ": CRC " + Hex(Le16(d + 8)) + ", the body's is " + Hex(Crc16(d + 16, crcLength)));
        // Volume descriptors give their sector here, while those inside the partition give a block
        // counted from its start; the caller passes whichever applies.
        if (Le32(d + 12) != location)
            Add(Rule::UdfTag, what + ": tag location " + std::to_string(Le32(d + 12)) + ", not " +
                                  std::to_string(location));
        return true;
    }

    // The length a descriptor's CRC must cover at least: all of it but padding.
    void CrcCovers(const std::byte* d, std::size_t bytes, const std::string& what) {
        // A CRC can be correct and still cover too little. A 512-byte descriptor needs a CRC
        // length of at least 496, the 16 tag bytes being left out.
        if (Le16(d + 10) + 16u < bytes)
            Add(Rule::UdfTag, what + ": its CRC covers " + std::to_string(Le16(d + 10)) + " of " +
                                  std::to_string(bytes - 16) + " bytes");
    }

    // What one volume descriptor sequence holds, kept in two forms: one to compare the two
    // sequences, one to read fields by their offset.
    struct Sequence {
        // The tag is left off because it contains the descriptor's own location, which has to
        // differ between the main and the reserve copy.
        std::map<std::uint16_t, Bytes> bodies; // by tag identifier: the descriptor after its tag
        // The full sector, so offsets count from the descriptor's first byte, tag included.
        std::map<std::uint16_t, Bytes> whole;
    };

    // Reads descriptors until the terminating one, an unknown one or the end of the given length.
    // Returns nothing when the sequence does not fit in the image; other problems leave a sequence
    // that may lack descriptors.
    std::optional<Sequence> ReadSequence(std::uint32_t length, std::uint32_t location,
                                         const std::string& name) {
        if (length < 16 * kBlock)
            Add(Rule::UdfSequence,
                name + " is " + std::to_string(length / kBlock) + " sectors, fewer than 16");
        if (!Within(std::uint64_t{location} * kBlock, length)) {
            Add(Rule::UdfSequence, name + " lies past the image's end");
            return std::nullopt;
        }
        Claim(std::uint64_t{location} * kBlock, length, name);
        Sequence s;
        bool ended = false;
        for (std::uint32_t i = 0; i < length / kBlock; ++i) {
            const Bytes d = Sector(location + i);
            const std::uint16_t id = Le16(&d[0]);
            // The least number of bytes for each tag identifier that may occur here. 6 and 7 end
            // in a table, whose size is added below.
            static const std::map<std::uint16_t, std::size_t> kinds = {{1, 512}, {4, 512}, {5, 512},
                                                                       {6, 440}, {7, 24},  {8, 512}};
            const auto kind = kinds.find(id);
            const std::string what = name + " sector " + std::to_string(location + i);
            if (kind == kinds.end()) {
                Add(Rule::UdfSequence,
                    what + ": descriptor " + std::to_string(id) + " in a volume descriptor sequence");
                break;
            }
            Tag(d.data(), kBlock, id, location + i, what);
            std::size_t bytes = kind->second;
            if (id == 6)
                bytes = std::min<std::size_t>(kBlock, 440 + Le32(&d[264]));
            // Adds eight bytes for each extent listed after the first 24: two extents make 40
            // bytes. The limit of one sector keeps the copy below inside `d`.
            if (id == 7)
                bytes = std::min<std::size_t>(kBlock, 24 + 8 * std::size_t{Le32(&d[20])});
            CrcCovers(d.data(), bytes, what);
            if (s.bodies.count(id) && id != 8)
                Add(Rule::UdfSequence, what + ": a second descriptor " + std::to_string(id));
            s.bodies[id] = Bytes(d.begin() + 16, d.begin() + static_cast<std::ptrdiff_t>(bytes));
            s.whole[id] = d;
            if (id == 8) {
                ended = true;
                break;
            }
        }
        if (!ended)
            Add(Rule::UdfSequence, name + " has no terminating descriptor");
        // These five are required. The terminating one, 8, was dealt with by `ended`.
        for (std::uint16_t id : {1, 4, 5, 6, 7}) {
            if (!s.bodies.count(id))
                Add(Rule::UdfSequence, name + " has no descriptor " + std::to_string(id));
        }
        return s;
    }

    void Dstring(const std::byte* at, std::size_t bytes, Rule rule, const std::string& what) {
        // The field's last byte tells how many bytes are used, the leading compression byte
        // included: "DISC" in 8-bit form uses 5. Zero is an empty string and is accepted.
        const std::size_t used = U8(at + bytes - 1);
        if (used == 0)
            return;
        const unsigned compression = U8(at);
        // 8 means one byte per character and 16 means two, so after the compression byte a 16-bit
        // text must have an even number left. `used` must also stay below the field size, as the
        // last byte is the length.
        if (used >= bytes || (compression != 8 && compression != 16) ||
            (compression == 16 && (used - 1) % 2 != 0))
            Add(rule, what + " is no well-formed OSTA compressed Unicode string");
    }

    // Converts a UDF timestamp to UTC seconds, or to nothing when a field is out of range.
    // Fractions of a second are not read.
    static std::optional<std::int64_t> UdfDate(const std::byte* at) {
        const unsigned typeAndZone = Le16(at);
        int zone = static_cast<int>(typeAndZone & 0xFFF);
        // The low 12 bits are a signed number of minutes: 0xFC4 is 4036 - 4096 = -60, one hour
        // west. The top four bits are the type, which must be 1.
        if (zone >= 0x800)
            zone -= 0x1000;
        const int year = static_cast<std::int16_t>(Le16(at + 2));
        const int month = static_cast<int>(U8(at + 4)), day = static_cast<int>(U8(at + 5));
        const int hour = static_cast<int>(U8(at + 6)), minute = static_cast<int>(U8(at + 7));
        const int second = static_cast<int>(U8(at + 8));
        if (typeAndZone >> 12 != 1 || (zone != -2047 && (zone < -1440 || zone > 1440)) || year < 1 ||
            year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
            second > 59)
            return std::nullopt;
        // -2047 states that no zone is given, and such a time is taken as UTC. Otherwise the zone
        // is removed: 0x103C is type 1 with 60 minutes, so 3600 seconds go off.
        return Seconds(year, month, day, hour, minute, second) - (zone == -2047 ? 0 : zone * 60);
    }

    // Skips the flags byte and takes the 23 characters up to the first zero byte; the suffix after
    // them is not compared.
    std::string Regid(const std::byte* at) {
        std::string id(reinterpret_cast<const char*>(at + 1), 23);
        id.erase(std::find(id.begin(), id.end(), '\0'), id.end());
        return id;
    }

    // Follows the chain from the anchor to the descriptor sequences, the partition, the file set
    // and the root's file entry. A break in that chain ends the UDF check, since each step finds
    // the next one's place.
    void Udf() {
        const std::uint64_t last = image_.Size() / kBlock - 1;
        Bytes anchor;
        // At 256, and at the volume's last sector or 256 before it.
        bool atEnd = false;
        for (std::uint64_t lba : {std::uint64_t{256}, last, last - 256}) {
            if (!Within(lba * kBlock, kBlock) || (lba != 256 && lba <= 256))
                continue;
            const Bytes d = Sector(lba);
            const std::string what = "the anchor at sector " + std::to_string(lba);
            if (Le16(&d[0]) != 2) {
                if (lba == 256)
                    Add(Rule::UdfAnchor, "no anchor at sector 256");
                continue;
            }
            atEnd = atEnd || lba != 256;
            Tag(d.data(), kBlock, 2, static_cast<std::uint32_t>(lba), what);
            CrcCovers(d.data(), 512, what);
            Claim(lba * kBlock, kBlock, what);
            // The first anchor found is the one used. Bytes 16 to 31 hold the length and place of
            // both sequences, so a later anchor has to repeat exactly those.
            if (anchor.empty())
                anchor = d;
            else if (!std::equal(d.begin() + 16, d.begin() + 32, anchor.begin() + 16))
                Add(Rule::UdfAnchor, what + " points at other sequences than the first anchor");
        }
        if (!atEnd)
            Add(Rule::UdfAnchor, "no anchor at the volume's end (sector " + std::to_string(last) + " or " +
                                     std::to_string(last - 256) + ")");
        if (anchor.empty())
            return;
        std::optional<Sequence> main =
            ReadSequence(Le32(&anchor[16]), Le32(&anchor[20]), "the main volume descriptor sequence");
        std::optional<Sequence> reserve =
            ReadSequence(Le32(&anchor[24]), Le32(&anchor[28]), "the reserve volume descriptor sequence");
        if (!main)
            return;
        // The reserve sequence is compared but not used in place of the main one. A descriptor it
        // lacks has been reported by ReadSequence.
        if (reserve) {
            for (const auto& [id, body] : main->bodies) {
                const auto other = reserve->bodies.find(id);
                if (other != reserve->bodies.end() && other->second != body)
                    Add(Rule::UdfSequence, "descriptor " + std::to_string(id) +
                                               " differs between the main and the reserve sequence");
            }
        }
        // The rest needs the volume, the partition and the logical volume descriptor; a missing
        // one was reported with its sequence.
        if (!main->whole.count(1) || !main->whole.count(5) || !main->whole.count(6))
            return;
        const Bytes& pvd = main->whole[1];
        Dstring(&pvd[24], 32, Rule::UdfSequence, "the volume identifier");
        Dstring(&pvd[72], 128, Rule::UdfSequence, "the volume set identifier");
        const Bytes& pd = main->whole[5];
        const Bytes& lvd = main->whole[6];
        const std::string contents = Regid(&pd[24]);
        if (contents != "+" + nsr_)
            Add(Rule::UdfPartition, "the partition's contents are \"" + contents + "\", not +" + nsr_);
        // Set before Integrity, Block and ClaimBlock are called: the first compares the
        // partition's size, the others turn its block numbers into sectors.
        partitionStart_ = Le32(&pd[188]);
        partitionLength_ = Le32(&pd[192]);
        if (!Within(std::uint64_t{partitionStart_} * kBlock, std::uint64_t{partitionLength_} * kBlock))
            Add(Rule::UdfPartition, "the partition lies past the image's end");
        if (Le32(&lvd[212]) != kBlock)
            Add(Rule::UdfSequence, "the logical block size is " + std::to_string(Le32(&lvd[212])));
        if (Regid(&lvd[216]) != "*OSTA UDF Compliant")
            Add(Rule::UdfSequence, "the logical volume's domain is \"" + Regid(&lvd[216]) + "\"");
        Dstring(&lvd[84], 128, Rule::UdfSequence, "the logical volume identifier");
        // The first map starts at byte 440: type 1, six bytes long, with the partition's number at
        // 444, which must be the number in the partition descriptor.
        if (Le32(&lvd[268]) < 1 || U8(&lvd[440]) != 1 || U8(&lvd[441]) != 6 ||
            Le16(&lvd[444]) != Le16(&pd[22]))
            Add(Rule::UdfPartition,
                "the logical volume's first partition map is not a type 1 map of the partition");
        // Stores the recorded counts now; they can be compared no sooner than after the walk
        // below, which counts files and folders.
        Integrity(Le32(&lvd[432]), Le32(&lvd[436]));
        // The file set descriptor, from the logical volume's contents use.
        const std::uint32_t fsdBlock = Le32(&lvd[248 + 4]);
        const Bytes fsd = Block(fsdBlock);
        const std::string what = "the file set descriptor at block " + std::to_string(fsdBlock);
        if (!Tag(fsd.data(), kBlock, 256, fsdBlock, what))
            return;
        CrcCovers(fsd.data(), 512, what);
        ClaimBlock(fsdBlock, kBlock, what);
        if (Regid(&fsd[416]) != "*OSTA UDF Compliant")
            Add(Rule::UdfFileSet, "the file set's domain is \"" + Regid(&fsd[416]) + "\"");
        Dstring(&fsd[112], 128, Rule::UdfFileSet, "the file set's logical volume identifier");
        Dstring(&fsd[304], 32, Rule::UdfFileSet, "the file set identifier");
        const std::uint32_t rootBlock = Le32(&fsd[400 + 4]);
        IsoNode root;
        root.folder = true;
        root.path = "UDF /";
        std::set<std::uint32_t> visited;
        // The root is given as its own parent, which its parent identifier must confirm.
        FileEntry(rootBlock, rootBlock, root, visited, 1);
        CompareNamed(root, Tree::kRoot, true);
        if (lvidFiles_ && *lvidFiles_ != files_)
            Add(Rule::UdfIntegrity, "the integrity descriptor counts " + std::to_string(*lvidFiles_) +
                                        " files; the tree has " + std::to_string(files_));
        if (lvidFolders_ && *lvidFolders_ != folders_)
            Add(Rule::UdfIntegrity, "the integrity descriptor counts " + std::to_string(*lvidFolders_) +
                                        " folders; the tree has " + std::to_string(folders_));
        // The recorded value is the next one to hand out, so it must be above the largest in use,
        // which is the last of the ordered set.
        if (lvidNextId_ && !uniqueIds_.empty() && *lvidNextId_ <= *uniqueIds_.rbegin())
            Add(Rule::UdfIntegrity,
                "the next unique id " + std::to_string(*lvidNextId_) + " is already used");
    }

    // Checks the first descriptor of the integrity sequence and keeps its counts. When it returns
    // early those stay empty, and Udf then leaves out the comparisons with them.
    void Integrity(std::uint32_t length, std::uint32_t location) {
        if (length < kBlock || !Within(std::uint64_t{location} * kBlock, kBlock)) {
            Add(Rule::UdfIntegrity, "no integrity sequence");
            return;
        }
        Claim(std::uint64_t{location} * kBlock, length, "the integrity sequence");
        const Bytes d = Sector(location);
        if (!Tag(d.data(), kBlock, 9, location, "the integrity descriptor"))
            return;
        const std::uint32_t partitions = Le32(&d[72]);
        const std::uint32_t implementationUse = Le32(&d[76]);
        // 80 fixed bytes, then for each partition four bytes of free space and four of size, then
        // the implementation use.
        const std::size_t bytes = 80 + 8 * std::size_t{partitions} + implementationUse;
        // Must precede the reads below: with one partition the implementation use starts at byte
        // 88, and 46 bytes there are enough to hold the file and folder counts at 32 and 36.
        if (partitions != 1 || implementationUse < 46 || bytes > kBlock) {
            Add(Rule::UdfIntegrity, "the integrity descriptor holds " + std::to_string(partitions) +
                                        " partitions and an implementation use of " +
                                        std::to_string(implementationUse));
            return;
        }
        CrcCovers(d.data(), bytes, "the integrity descriptor");
        if (Le32(&d[28]) != 1)
            Add(Rule::UdfIntegrity, "the integrity descriptor is not closed");
        lvidNextId_ = Le64(&d[40]);
        // Byte 84 is the size of the one partition, after its free space at byte 80.
        if (Le32(&d[84]) != partitionLength_)
            Add(Rule::UdfIntegrity, "the integrity descriptor's partition size " +
                                        std::to_string(Le32(&d[84])) + " is not the partition's " +
                                        std::to_string(partitionLength_));
        lvidFiles_ = Le32(&d[88 + 32]);
        lvidFolders_ = Le32(&d[88 + 36]);
    }

    // Turns a block number of the partition into a sector. A block outside gives zeros, so the tag
    // check of the caller then fails as well and stops the reading there.
    Bytes Block(std::uint32_t block) {
        if (block >= partitionLength_) {
            Add(Rule::UdfPartition, "block " + std::to_string(block) + " lies outside the partition");
            return Bytes(kBlock);
        }
        return Sector(std::uint64_t{partitionStart_} + block);
    }

    void ClaimBlock(std::uint32_t block, std::uint64_t bytes, const std::string& what,
                    std::string share = {}) {
        // Rounds up to whole blocks: 2049 bytes take two. The sum is made in 64 bits so that a
        // large block number cannot wrap round.
        if (std::uint64_t{block} + (bytes + kBlock - 1) / kBlock > partitionLength_)
            Add(Rule::UdfPartition, what + " runs past the partition's end");
        Claim((std::uint64_t{partitionStart_} + block) * kBlock, bytes, what, std::move(share));
    }

    // A file entry and, for a folder, the entries below it.
    void FileEntry(std::uint32_t block, std::uint32_t parentBlock, IsoNode& node,
                   std::set<std::uint32_t>& visited, int level) {
        const std::string what = node.path + "'s file entry (block " + std::to_string(block) + ")";
        // Files and folders share one set, so a file entry that two identifiers name is reported
        // too, and not just a folder that contains itself.
        if (!visited.insert(block).second) {
            Add(Rule::UdfFileEntry, what + " was read before (a loop)");
            return;
        }
        const Bytes fe = Block(block);
        if (!Tag(fe.data(), kBlock, 261, block, what))
            return;
        ClaimBlock(block, kBlock, what);
        // The ICB tag starts at byte 16, right after the descriptor tag; 4 stands for a folder and
        // 5 for a file.
        const unsigned fileType = U8(&fe[16 + 11]);
        if (fileType != (node.folder ? 4u : 5u))
            Add(Rule::UdfFileEntry, what + ": file type " + std::to_string(fileType) + " for a " +
                                        (node.folder ? "folder" : "file"));
        if (Le16(&fe[16 + 4]) != 4)
            Add(Rule::UdfFileEntry, what + ": strategy " + std::to_string(Le16(&fe[16 + 4])) + ", not 4");
        node.size = Le64(&fe[56]);
        node.date = UdfDate(&fe[84]);
        const std::uint64_t uniqueId = Le64(&fe[160]);
        if (!uniqueIds_.insert(uniqueId).second)
            Add(Rule::UdfFileEntry, what + ": unique id " + std::to_string(uniqueId) + " is taken");
        const std::uint32_t eaBytes = Le32(&fe[168]);
        const std::uint32_t adBytes = Le32(&fe[172]);
        // Both lengths come from the image. They are added in 64 bits and tested here because the
        // CRC length, the address of the allocation descriptors and the loop over them build on
        // this.
        if (176 + std::uint64_t{eaBytes} + adBytes > kBlock) {
            Add(Rule::UdfFileEntry, what + ": its attributes and allocation descriptors run past the block");
            return;
        }
        CrcCovers(fe.data(), 176 + eaBytes + adBytes, what);
        // The low three bits say how the data is found: 0 for short descriptors of 8 bytes, 1 for
        // long ones of 16, 3 for data held in the entry itself.
        const unsigned adType = Le16(&fe[16 + 18]) & 7;
        const std::byte* ad = &fe[176 + eaBytes];
        std::uint64_t recordedBlocks = 0;
        std::uint64_t total = 0;
        if (adType == 3) {
            if (node.size > adBytes)
                Add(Rule::UdfFileEntry, what + ": embedded data larger than its room");
            if (node.size > 0 && !node.folder)
                Add(Rule::UdfExtent,
                    what + ": the data is embedded in the entry, not in the ISO trees' sectors");
            // Embedded data is treated as a piece that starts inside this block, so a small
            // directory can be read like any other. Its length is held to the room there is.
            node.pieces.push_back({(std::uint64_t{partitionStart_} + block) * kBlock + 176 + eaBytes,
                                   std::min<std::uint64_t>(node.size, adBytes)});
            total = node.size;
        } else if (adType == 0 || adType == 1) {
            const std::size_t step = adType == 0 ? 8 : 16;
            if (adBytes % step != 0)
                Add(Rule::UdfFileEntry,
                    what + ": allocation descriptors of " + std::to_string(adBytes) + " bytes");
            for (std::size_t at = 0; at + step <= adBytes; at += step) {
                // The top two bits are the extent's type and the other 30 its length: 0x40000800
                // is type 1 with 2048 bytes. Just type 0 is recorded data.
                const std::uint32_t word = Le32(ad + at);
                const std::uint32_t length = word & 0x3FFFFFFF;
                const unsigned type = word >> 30;
                const std::uint32_t start = Le32(ad + at + 4);
                // A length of zero ends the list, even when room for more descriptors is left.
                if (length == 0)
                    break;
                if (type != 0) {
                    Add(Rule::UdfFileEntry,
                        what + ": an extent of type " + std::to_string(type) + " (not recorded data)");
                    break;
                }
                if (adType == 1 && Le16(ad + at + 8) != 0)
                    Add(Rule::UdfFileEntry, what + ": an extent in another partition");
                // An extent with another one after it must fill its blocks, or the file's bytes
                // would have a gap. A following length word of 0 means this one is the last.
                if (at + step < adBytes && Le32(ad + at + step) != 0 && length % kBlock != 0)
                    Add(Rule::UdfFileEntry,
                        what + ": an extent but the last of " + std::to_string(length) + " bytes");
                node.pieces.push_back({(std::uint64_t{partitionStart_} + start) * kBlock, length});
                // A folder's extents are claimed at once. A file's are claimed in CompareNamed,
                // where the share key is known, so here they are just held against the partition's
                // end.
                if (node.folder)
                    ClaimBlock(start, length, "the UDF directory " + node.path);
                else if (std::uint64_t{start} + (length + kBlock - 1) / kBlock > partitionLength_)
                    Add(Rule::UdfPartition, "the data of " + node.path + " runs past the partition's end");
                total += length;
                recordedBlocks += (length + kBlock - 1) / kBlock;
            }
        } else {
            Add(Rule::UdfFileEntry, what + ": allocation descriptor type " + std::to_string(adType));
            return;
        }
        if (total != node.size)
            Add(Rule::UdfFileEntry, what + ": extents of " + std::to_string(total) +
                                        " bytes for an information length of " + std::to_string(node.size));
        // Embedded data takes no blocks of its own, so the count is not compared for it.
        if (adType != 3 && Le64(&fe[64]) != recordedBlocks)
            Add(Rule::UdfFileEntry, what + ": " + std::to_string(Le64(&fe[64])) +
                                        " blocks recorded, its extents hold " +
                                        std::to_string(recordedBlocks));
        const unsigned links = Le16(&fe[48]);
        if (!node.folder) {
            ++files_;
            if (links != 1)
                Add(Rule::UdfFileEntry, what + ": a link count of " + std::to_string(links));
            return;
        }
        ++folders_;
        // Stops before the pieces are put together, since each could pass the limit in Read while
        // their sum does not.
        if (node.size > kMostDirectoryBytes)
            return Add(Rule::UdfFileEntry, what + ": a directory of " + std::to_string(node.size) + " bytes");
        Bytes data;
        // The extents are joined into one buffer because an identifier may start in one and end in
        // the next.
        for (const Piece& p : node.pieces) {
            std::optional<Bytes> part = Read(p.at, p.bytes, Rule::UdfFileEntry, what + "'s directory");
            if (!part)
                return;
            data.insert(data.end(), part->begin(), part->end());
        }
        Identifiers(data, node, block, parentBlock, visited, level);
        const auto subfolders = std::count_if(node.children.begin(), node.children.end(),
                                              [](const IsoNode& n) { return n.folder; });
        // One link comes from the parent's identifier, and one from the parent identifier in each
        // subfolder: three subfolders make 4.
        if (links != 1 + subfolders)
            Add(Rule::UdfFileEntry, what + ": a link count of " + std::to_string(links) + " for " +
                                        std::to_string(subfolders) + " subfolders");
    }

    // The block a directory's byte lies in, for the tags of its file identifiers.
    std::uint32_t BlockOf(const IsoNode& folder, std::size_t offset) const {
        // Finds the piece that holds the offset and counts from the partition's start. With the
        // partition at sector 300 and a piece at sector 320, offset 2100 lies in sector 321, block
        // 21.
        for (const Piece& p : folder.pieces) {
            if (offset < p.bytes)
                return static_cast<std::uint32_t>((p.at + offset) / kBlock - partitionStart_);
            offset -= p.bytes;
        }
        return 0;
    }

    void Identifiers(const Bytes& data, IsoNode& folder, std::uint32_t block, std::uint32_t parentBlock,
                     std::set<std::uint32_t>& visited, int level) {
        // Reads the identifiers first and enters the file entries afterwards, when the list of
        // children is complete.
        std::size_t at = 0;
        bool first = true;
        std::vector<std::pair<std::uint32_t, std::size_t>> below; // file entry block, child
        while (at + 38 <= data.size()) {
            const std::byte* f = &data[at];
            const std::string what = folder.path + "'s file identifier at byte " + std::to_string(at);
            const std::size_t nameBytes = U8(f + 19);
            const std::size_t useBytes = Le16(f + 36);
            // Identifiers are padded to a multiple of four: the parent's 38 bytes become 40, and
            // one with 5 name bytes goes from 43 to 44.
            const std::size_t bytes = (38 + useBytes + nameBytes + 3) / 4 * 4;
            // Tests the length without padding, so a last identifier whose padding is cut off can
            // still be read. The tag check gets the smaller of the two lengths for the same
            // reason.
            if (at + 38 + useBytes + nameBytes > data.size()) {
                Add(Rule::UdfFileEntry, what + " runs past the directory's end");
                break;
            }
            if (!Tag(f, std::min(bytes, data.size() - at), 257, BlockOf(folder, at), what))
                break;
            CrcCovers(f, 38 + useBytes + nameBytes, what);
            const unsigned characteristics = U8(f + 18);
            const std::uint32_t icb = Le32(f + 20 + 4);
            const bool isFolder = characteristics & 2;
            // Advances before the `continue` statements, so a rejected identifier is passed over
            // once.
            at += bytes;
            if (first) {
                first = false;
                // The first identifier must have the parent bit, 8, and no name; its block is
                // compared with that of the folder this one was reached from.
                if (!(characteristics & 8) || nameBytes != 0)
                    Add(Rule::UdfFileEntry, what + ": the first identifier is not the parent's");
                else if (icb != parentBlock)
                    Add(Rule::UdfFileEntry, what + ": the parent identifier points at block " +
                                                std::to_string(icb) + ", not " + std::to_string(parentBlock));
                continue;
            }
            // 4 marks a deleted identifier and 8 a parent one. Neither becomes a child.
            if (characteristics & 0xC) {
                Add(Rule::UdfFileEntry, what + ": a deleted or parent identifier among the entries");
                continue;
            }
            IsoNode child;
            child.folder = isFolder;
            const unsigned compression = nameBytes ? U8(f + 38 + useBytes) : 0;
            const std::byte* name = f + 38 + useBytes + 1;
            if ((compression != 8 && compression != 16) || (compression == 16 && (nameBytes - 1) % 2 != 0) ||
                nameBytes < 2) {
                Add(Rule::UdfName, what + ": no OSTA compressed Unicode name");
                continue;
            }
            // Steps by one or two bytes and needs a whole unit left: 5 name bytes in 16-bit form
            // are one compression byte and the units at 0 and 2.
            for (std::size_t i = 0; i + (compression == 16 ? 1 : 0) < nameBytes - 1; i += compression / 8)
                child.name.push_back(
                    static_cast<char16_t>(compression == 16 ? Be16(name + i) : U8(name + i)));
            child.path = (folder.path.back() == '/' ? folder.path : folder.path + "/") + Utf8(child.name);
            if (HasLoneSurrogate(child.name))
                Add(Rule::UdfName, child.path + ": a name that is not valid UTF-16");
            folder.children.push_back(std::move(child));
            // Keeps an index and not a pointer, as the list of children is still growing.
            below.emplace_back(icb, folder.children.size() - 1);
        }
        // Starts where the loop stopped, so after a broken identifier the unread rest is reported
        // here too unless it is zeros.
        for (std::size_t i = at; i < data.size(); ++i) {
            if (data[i] != std::byte{0}) {
                Add(Rule::UdfFileEntry, folder.path + "'s directory holds bytes after its last identifier");
                break;
            }
        }
        // Bounds the recursion. Folders at the limit have their identifiers read, but the file
        // entries below them are not opened.
        if (level > 64)
            return;
        // This folder's block goes along as the parent block, which a subfolder's first identifier
        // has to name.
        for (const auto& [icb, c] : below)
            FileEntry(icb, block, folder.children[c], visited, level + 1);
    }

    const Image& image_;
    const Tree& tree_;
    isoimage::ContentSource& source_;
    Options options_;
    std::vector<Violation> found_;
    std::map<Rule, int> counts_;
    // Whole descriptor sectors; empty means that none was found, which Run uses to decide what can
    // be checked.
    Bytes primary_, joliet_;
    std::vector<Extent> extents_;
    // By index in the tree, joined. An index that is absent belongs to a file the Joliet tree
    // lacks or holds as a folder.
    std::map<std::size_t, std::vector<Piece>> jolietPieces_;
    std::map<std::size_t, std::uint32_t> jolietLba_;
    bool udfRecognised_ = false;
    std::string nsr_;
    // Counted in sectors and blocks of 2048 bytes. Until the partition descriptor is read the
    // length is 0, which makes Block refuse each number.
    std::uint32_t partitionStart_ = 0, partitionLength_ = 0;
    std::optional<std::uint64_t> lvidNextId_;
    // Empty while no usable integrity descriptor was read, so that a missing count is not mistaken
    // for a count of 0.
    std::optional<std::uint32_t> lvidFiles_, lvidFolders_;
    std::set<std::uint64_t> uniqueIds_;
    // Counted during the UDF walk; `folders_` includes the root.
    std::uint32_t files_ = 0, folders_ = 0;
};

} // namespace

// A new Checker for each call, so nothing carries over between images. What the image or the
// source throws passes through to the caller; an empty result means that no rule was found broken.
std::vector<Violation> CheckImage(const Image& image, const Tree& tree, isoimage::ContentSource& source,
                                  const Options& options) {
    return Checker(image, tree, source, options).Run();
}

// Reads six bytes of each sector from 16 on and answers true at the first NSR identifier. It
// judges neither tags nor structure, so true says no more than that the image announces UDF.
bool HasUdf(const Image& image) {
    for (std::uint64_t lba = 16; lba < 16 + 64 && (lba + 1) * kBlock <= image.Size(); ++lba) {
        std::byte d[6];
        image.Read(lba * kBlock, d, 6);
        const std::string id(reinterpret_cast<const char*>(d + 1), 5);
        if (id == "NSR02" || id == "NSR03")
            return true;
        // The identifiers of the other descriptors are skipped; an unknown one ends the area,
        // since an NSR descriptor after a gap would not belong to the sequence.
        if (id != "CD001" && id != "BEA01" && id != "BOOT2" && id != "CDW02" && id != "TEA01")
            return false;
    }
    return false;
}

} // namespace imagecheck
