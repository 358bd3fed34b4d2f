/*
 * Plans and writes a disc image that offers the same files through an ISO 9660 primary tree, a
 * Joliet tree and, when asked for or when a file's size needs it, a UDF tree. Plan first checks
 * the entries and gives every structure its sector, all kept in one Layout. ImageWriter then sends
 * the sectors to a Sink from first to last. Sector numbers written early in the image point to
 * data that follows much later, so the order and sizes in Plan and in ImageWriter::Write must stay
 * the same; a change to one needs the matching change to the other.
 */
#include "isoimage/Writer.h"

#include "base/Failure.h"
#include "isoimage/Bytes.h"
#include "isoimage/Limits.h"
#include "isoimage/Sink.h"
#include "isoimage/Udf.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <tuple>

namespace isoimage {
namespace {

using namespace isoimage::bytes;

constexpr std::uint32_t kFirstDescriptor = 16; // after the system area
constexpr std::size_t kRecordBase = 33;        // a directory record without its identifier
// Zeros after the last file, as mastering tools leave them for drives that read ahead.
constexpr std::uint32_t kPaddingSectors = 150;

// Rounds up: with sectors of 2048 bytes, 0 bytes take 0 sectors, 2048 take 1 and 2049 take 2. The
// result is cut to 32 bits, so Plan sums file sizes in 64 bits instead of calling this.
std::uint32_t SectorsFor(std::uint64_t bytes) {
    return static_cast<std::uint32_t>((bytes + kSectorBytes - 1) / kSectorBytes);
}

// Which of the two trees: their names, their order and their directories differ; their files do not.
enum class Kind { Primary, Joliet };

// The vectors marked "of folders[i]" run in parallel and share one index. The vector number goes
// the other way, from a tree entry to its place, and starts at 1 as path tables count; files keep
// 0 there.
struct TreeLayout {
    std::vector<std::size_t> folders;               // in path table order: level, parent, name
    std::vector<std::vector<std::size_t>> children; // of folders[i], in directory order
    std::vector<std::uint32_t> number;              // of each folder entry: its position in folders + 1
    std::vector<std::uint32_t> directoryLba;        // of folders[i]
    std::vector<std::uint32_t> directorySectors;    // of folders[i]
    std::uint32_t pathTableBytes = 0;
    std::uint32_t pathTableLba = 0; // the little-endian table; the big-endian one follows it
};

// shortNames and fileLba are indexed by tree entry, not by folder position. One fileLba serves all
// the trees, which is how they share the same file bytes.
struct Layout {
    std::vector<ShortName> shortNames;  // of each entry
    std::vector<std::uint32_t> fileLba; // of each file entry
    TreeLayout primary;
    TreeLayout joliet;
    bool udf = false;
    udf::Layout udfLayout;
    std::uint32_t dataEnd = 0; // the sector after the file data, where the padding starts
    std::uint32_t volumeSectors = 0;
};

// The extents of a file in the ISO 9660 trees: one up to 4 GiB - 1 bytes, else whole sectors but the last.
std::uint32_t IsoExtents(const Entry& entry) {
    // An empty file still counts as one, since it needs a directory record to be seen.
    if (entry.folder || !NeedsUdf(entry.size))
        return 1;
    // Rounds up, so a file of two and a half extents gives 3. Directory must write just as many
    // records for the file, or the planned directory size is wrong.
    return static_cast<std::uint32_t>((entry.size + kIsoExtentBytes - 1) / kIsoExtentBytes);
}

// Does not return, which is why the cases in CheckEntries that call it need no break.
[[noreturn]] void Refuse(const Tree& tree, std::size_t index, const std::wstring& before,
                         const std::wstring& after) {
    throw Failure(before + L"\"" + Wide(tree.PathOf(index)) + L"\"" + after);
}

std::wstring CharacterText(char16_t c) {
    // Control characters and surrogate halves cannot be shown by themselves, so they are given as
    // four hex digits: 0x1F becomes U+001F, while * appears in quotes.
    if (c < 0x20 || (c >= 0xD800 && c < 0xE000)) {
        static const wchar_t digits[] = L"0123456789ABCDEF";
        return std::wstring(L"U+") + digits[c >> 12] + digits[(c >> 8) & 15] + digits[(c >> 4) & 15] +
               digits[c & 15];
    }
    return std::wstring(L"\"") + static_cast<wchar_t>(c) + L"\"";
}

// Refuses what the image cannot hold, naming the first entry found in the order the tree was made.
void CheckEntries(const Tree& tree) {
    // The root counts as level 1, so a folder directly in it has depth 2.
    std::vector<std::uint16_t> depth(tree.Size(), 1);
    std::vector<std::size_t> pathUnits(tree.Size(), 0);
    // Entry 0 is skipped, so the root's own name is not checked. Each entry reads its parent's
    // depth and path length, so a parent must come before its children in the tree.
    for (std::size_t i = 1; i < tree.Size(); ++i) {
        const Entry& entry = tree.At(i);
        const NameCheck check = CheckJolietName(entry.name);
        switch (check.problem) {
        case NameProblem::None:
            break;
        case NameProblem::TooLong:
            Refuse(tree, i, L"The name of ",
                   L" is longer than the " + std::to_wstring(kMaxJolietNameUnits) +
                       L" characters a disc image holds.");
        case NameProblem::ForbiddenCharacter:
            Refuse(tree, i, L"The name of ",
                   L" holds " + CharacterText(check.character) +
                       L", which a disc image cannot hold in a name.");
        case NameProblem::LoneSurrogate:
            Refuse(tree, i, L"The name of ",
                   L" holds a lone surrogate (" + CharacterText(check.character) +
                       L"), which is no character and which a disc image cannot hold.");
        case NameProblem::Empty:
        case NameProblem::DotName:
            Refuse(tree, i, L"", L" has a name that a disc image cannot hold.");
        }
        const std::size_t parent = entry.parent;
        depth[i] = static_cast<std::uint16_t>(depth[parent] + 1);
        // Counts one separator between names but none before the first: "docs" in the root gives
        // 4, and "a.txt" inside it 4 + 1 + 5 = 10.
        pathUnits[i] = (parent == Tree::kRoot ? 0 : pathUnits[parent] + 1) + entry.name.size();
        // Only folders are held to the depth limit; a file may lie in a folder of the deepest
        // level.
        if (entry.folder && depth[i] > kMaxDepth)
            Refuse(tree, i, L"The folder ",
                   L" lies deeper than the " + std::to_wstring(kMaxDepth) +
                       L" folder levels a disc image holds.");
        if (pathUnits[i] > kMaxPathUnits)
            Refuse(tree, i, L"The path of ",
                   L" is longer than the " + std::to_wstring(kMaxPathUnits) +
                       L" characters a disc image holds.");
        if (!entry.folder && entry.size > kMaxFileBytes)
            Refuse(tree, i, L"The file ",
                   L" is larger than the " + std::to_wstring(kMaxFileBytes >> 30) +
                       L" GiB a disc image holds in one file.");
    }
}

// The dot and the version count even when the extension is empty: a file with stem README takes 6
// + 1 + 0 + 2 = 9 bytes, as "README.;1".
std::size_t PrimaryIdBytes(const Entry& entry, const ShortName& name) {
    return entry.folder ? name.stem.size() : name.stem.size() + 1 + name.extension.size() + 2; // ".", ";1"
}

// Must give the same length that ImageWriter::Identifier later returns, because directory and path
// table sizes are planned from it. For the primary tree the short names must already be there.
std::size_t IdBytes(Kind kind, const Tree& tree, const Layout& layout, std::size_t index) {
    if (kind == Kind::Joliet)
        return 2 * tree.At(index).name.size();
    return PrimaryIdBytes(tree.At(index), layout.shortNames[index]);
}

// Records have an even length. The base of 33 is odd, so an identifier of even length gets a pad
// byte: 1 byte gives 34, 12 bytes give 33 + 12 + 1 = 46.
std::size_t RecordBytes(std::size_t idBytes) {
    return kRecordBase + idBytes + (idBytes % 2 == 0 ? 1 : 0);
}

// Here the base of 8 is even, so the pad byte goes to identifiers of odd length: the root's 1 byte
// gives 10, 12 bytes give 20.
std::uint32_t PathRecordBytes(std::size_t idBytes) {
    return static_cast<std::uint32_t>(8 + idBytes + idBytes % 2);
}

// Both trees' folder order (by level, then parent, then name) and each directory's size in sectors:
// records never cross a sector's end.
void PlanTree(Kind kind, const Tree& tree, Layout& layout) {
    TreeLayout& t = kind == Kind::Primary ? layout.primary : layout.joliet;
    t.number.assign(tree.Size(), 0);
    t.folders.push_back(Tree::kRoot);
    t.pathTableBytes = PathRecordBytes(1);
    // Walks the tree breadth first: the loop appends to the vector it runs over, which gives the
    // path table order without a sort of the whole. With A and B in the root and C in A, the order
    // is root, A, B, C, numbered 1 to 4. The index loop matters, since push_back may move the
    // elements.
    for (std::size_t f = 0; f < t.folders.size(); ++f) {
        const std::size_t folder = t.folders[f];
        t.number[folder] = static_cast<std::uint32_t>(f + 1);
        // A copy, because each tree sorts the same children by its own names.
        std::vector<std::size_t> children = tree.At(folder).children;
        if (kind == Kind::Primary) {
            std::sort(children.begin(), children.end(), [&](std::size_t a, std::size_t b) {
                const ShortName& x = layout.shortNames[a];
                const ShortName& y = layout.shortNames[b];
                return std::tie(x.stem, x.extension) < std::tie(y.stem, y.extension);
            });
        } else {
            // Compares UTF-16 units by value, which is also the order of their big-endian bytes in
            // the records.
            std::sort(children.begin(), children.end(),
                      [&](std::size_t a, std::size_t b) { return tree.At(a).name < tree.At(b).name; });
            // Equal names are neighbours after the sort, so one pass finds them. Names that differ
            // only in case are not equal here.
            const auto twice =
                std::adjacent_find(children.begin(), children.end(), [&](std::size_t a, std::size_t b) {
                    return tree.At(a).name == tree.At(b).name;
                });
            if (twice != children.end())
                Refuse(tree, *twice, L"", L" appears twice in its folder.");
        }
        // These two take 68 bytes, so even an empty folder fills one sector.
        std::size_t bytes = 2 * RecordBytes(1); // "." and ".."
        for (std::size_t child : children) {
            const std::size_t id = IdBytes(kind, tree, layout, child);
            const std::size_t record = RecordBytes(id);
            for (std::uint32_t extent = IsoExtents(tree.At(child)); extent > 0; --extent) {
                // With 2040 bytes used, a record of 46 does not fit in the sector, so it starts at
                // 2048 and ends at 2094. Directory applies the same rule when it writes; the two
                // must agree.
                if (bytes % kSectorBytes + record > kSectorBytes)
                    bytes += kSectorBytes - bytes % kSectorBytes;
                bytes += record;
            }
            // The path table lists folders alone, so files add nothing to its size.
            if (tree.At(child).folder) {
                t.folders.push_back(child);
                t.pathTableBytes += PathRecordBytes(id);
            }
        }
        t.directorySectors.push_back(SectorsFor(bytes));
        t.children.push_back(std::move(children));
    }
}

// Shortens the names one folder at a time, all children together, so that ShortNames sees the
// whole folder at once. Results are matched to the children by position. The root is nobody's
// child here and its short name stays empty.
void PlanShortNames(const Tree& tree, Layout& layout) {
    layout.shortNames.resize(tree.Size());
    std::vector<NameToShorten> names;
    for (std::size_t i = 0; i < tree.Size(); ++i) {
        const Entry& folder = tree.At(i);
        if (!folder.folder || folder.children.empty())
            continue;
        names.clear();
        for (std::size_t child : folder.children)
            names.push_back({tree.At(child).name, tree.At(child).folder});
        std::vector<ShortName> shortNames = ShortNames(names);
        for (std::size_t c = 0; c < folder.children.size(); ++c)
            layout.shortNames[folder.children[c]] = std::move(shortNames[c]);
    }
}

// The steps build on each other: the checks bound the name lengths, the primary tree sorts by the
// short names, and all directory sizes must be known before the first sector can be given out.
// From there next only moves forward, in the order in which Write emits the parts.
Layout Plan(const Tree& tree, bool udfAsked) {
    CheckEntries(tree);
    Layout layout;
    layout.udf = CarriesUdf(tree, udfAsked);
    PlanShortNames(tree, layout);
    PlanTree(Kind::Primary, tree, layout);
    PlanTree(Kind::Joliet, tree, layout);
    // Both trees hold the same folders, so counting one is enough.
    if (layout.primary.folders.size() > 0xFFFF) // a path table names a parent in 16 bits
        throw Failure(L"\"" + Wide(tree.PathOf(Tree::kRoot)) + L"\" holds more folders than the " +
                      std::to_wstring(0xFFFF) + L" a disc image can hold.");

    // Primary, Joliet, terminator; with UDF its volume structures up to the first anchor, and the
    // partition from there on holds all the rest, its file set first.
    std::uint64_t next = layout.udf ? udf::kFileSetSector + udf::kFileSetSectors : kFirstDescriptor + 3;
    // Each tree has two tables of equal size. Without UDF and with tables of one sector, the
    // primary ones lie at 19 and 20, the Joliet ones at 21 and 22, and the directories start at
    // 23; with UDF the first table lies at 259.
    for (TreeLayout* t : {&layout.primary, &layout.joliet}) {
        t->pathTableLba = static_cast<std::uint32_t>(next);
        next += 2 * std::uint64_t{SectorsFor(t->pathTableBytes)};
    }
    for (TreeLayout* t : {&layout.primary, &layout.joliet}) {
        for (std::uint32_t sectors : t->directorySectors) {
            t->directoryLba.push_back(static_cast<std::uint32_t>(next));
            next += sectors;
        }
    }
    // UDF takes over the Joliet folder order, so that tree must be planned by now.
    if (layout.udf)
        next = udf::Plan(tree, {layout.joliet.folders, layout.joliet.children}, next, layout.udfLayout);
    // A file of no bytes has no sectors; it points at the start of the file data, which is always there.
    const std::uint64_t dataStart = next;
    layout.fileLba.assign(tree.Size(), 0);
    for (std::size_t i = 0; i < tree.Size(); ++i) {
        const Entry& entry = tree.At(i);
        if (entry.folder)
            continue;
        // With the data starting at sector 30, files of 0, 5000 and 100 bytes get sectors 30, 30
        // and 33: the empty one shares its sector, and 5000 bytes take three.
        layout.fileLba[i] = static_cast<std::uint32_t>(entry.size == 0 ? dataStart : next);
        next += (entry.size + kSectorBytes - 1) / kSectorBytes;
    }
    // Keeps one sector of data even if all files are empty, so that the sector they point at
    // exists. With dataStart at 30 and no data, dataEnd is 31 and the volume has 181 sectors, or
    // 182 with UDF.
    const std::uint64_t dataEnd = std::max(next, dataStart + 1);
    const std::uint64_t volume = dataEnd + kPaddingSectors + (layout.udf ? 1 : 0); // the last anchor
    // Sector numbers were cut to 32 bits above without a test. As next only grows, a total that
    // fits shows that they fitted too; otherwise the layout is dropped with the exception.
    if (volume > 0xFFFFFFFFull)
        throw Failure(L"The files of \"" + Wide(tree.PathOf(Tree::kRoot)) +
                      L"\" are more than a disc image can hold.");
    layout.dataEnd = static_cast<std::uint32_t>(dataEnd);
    layout.volumeSectors = static_cast<std::uint32_t>(volume);
    return layout;
}

// A directory record's date (ECMA-119 9.1.5): 1900 to 2155, in UTC.
void RecordDate(std::byte* at, Timestamp t) {
    // The year is stored as one byte counted from 1900, so 2024 becomes 124 and 2155 is the last
    // that fits.
    const Civil c = CivilWithin(t, kFirstRecordYear, kLastRecordYear);
    const int fields[6] = {static_cast<int>(c.year - 1900), c.month, c.day, c.hour, c.minute, c.second};
    for (int i = 0; i < 6; ++i)
        at[i] = std::byte(fields[i]);
    // The offset from UTC.
    at[6] = std::byte(0);
}

// A volume descriptor's date (ECMA-119 8.4.26.1): digits, then the offset from UTC.
void VolumeDate(std::byte* at, Timestamp t) {
    // Limits the year to what four digits can show.
    const Civil c = CivilWithin(t, 1, 9999);
    char text[17];
    // The closing 00 are hundredths of a second: 2024-05-06 07:08:09 becomes 2024050607080900. The
    // array's 17th byte is for the terminating null, which is not copied.
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d00", static_cast<int>(c.year), c.month, c.day,
                  c.hour, c.minute, c.second);
    std::memcpy(at, text, 16);
    at[16] = std::byte(0);
}

// An unset date is sixteen digits '0' followed by a zero byte, not a field of binary zeros.
void NoDate(std::byte* at) {
    std::memset(at, '0', 16);
    at[16] = std::byte(0);
}

// A text field: one byte per character in the primary descriptor, UTF-16 big-endian in Joliet's; the
// rest blanks.
void TextField(Kind kind, std::byte* at, std::size_t bytes, std::u16string_view text) {
    // The text is copied whole, so it must fit into the field; the loop after it only fills what
    // is left.
    std::size_t i = 0;
    for (char16_t c : text) {
        if (kind == Kind::Primary) {
            at[i++] = std::byte(c & 0x7F);
        } else {
            Be16(at + i, c);
            i += 2;
        }
    }
    while (i < bytes) {
        // A Joliet field of odd length cannot end on a whole character: 37 bytes hold 18 blanks
        // and one zero byte.
        if (kind == Kind::Joliet && i + 1 < bytes) {
            Be16(at + i, u' ');
            i += 2;
        } else {
            at[i++] = std::byte(kind == Kind::Primary ? ' ' : 0);
        }
    }
}

// File flags (ECMA-119 9.1.6).
constexpr unsigned kHiddenFlag = 1, kFolderFlag = 2, kMoreExtentsFlag = 0x80;

// Sets only the fields that are not zero. The extended attribute length, the interleave bytes and
// the pad byte rely on the caller's buffer being zeroed. Length and identifier size get one byte
// each, so a record must stay within 255 bytes.
void DirectoryRecord(std::byte* at, std::uint32_t lba, std::uint32_t bytes, Timestamp modified,
                     unsigned flags, const std::byte* id, std::size_t idBytes) {
    const std::size_t length = RecordBytes(idBytes);
    at[0] = std::byte(length);
    Both32(at + 2, lba);
    Both32(at + 10, bytes);
    RecordDate(at + 18, modified);
    at[25] = std::byte(flags);
    Both16(at + 28, 1); // volume sequence number
    at[32] = std::byte(idBytes);
    std::memcpy(at + 33, id, idBytes);
}

// Emits the image described by a finished Layout. It keeps references only, so the tree, layout,
// volume data and sink must outlive it.
class ImageWriter {
public:
    ImageWriter(const Tree& tree, const Layout& layout, const VolumeInfo& volume, Sink& sink)
        : tree_(tree), layout_(layout), volume_(volume), sink_(sink) {}

    void Write(ContentSource& source) {
        // A named local, because the UDF writer keeps a reference to it until the last anchor is
        // written.
        const udf::FolderOrder order{layout_.joliet.folders, layout_.joliet.children};
        // Built in either case but used only when the layout has UDF. Its partition ends at
        // dataEnd, so the padding and the last anchor lie outside it.
        const udf::Writer udf(tree_, order, layout_.udfLayout, volume_, layout_.fileLba, layout_.dataEnd);
        sink_.Zeros(std::uint64_t{kFirstDescriptor} * kSectorBytes);
        Descriptor(Kind::Primary);
        Descriptor(Kind::Joliet);
        Terminator();
        // These fill the sectors from 19 to 258, so that the first path table lands where Plan put
        // it.
        if (layout_.udf) {
            udf.Recognition(sink_);
            udf.VolumeArea(sink_);
            udf.FileSet(sink_);
        }
        for (Kind kind : {Kind::Primary, Kind::Joliet}) {
            PathTable(kind, false);
            PathTable(kind, true);
        }
        for (Kind kind : {Kind::Primary, Kind::Joliet}) {
            for (std::size_t f = 0; f < TreeOf(kind).folders.size(); ++f)
                Directory(kind, f);
        }
        if (layout_.udf)
            udf.Files(sink_);
        // Must visit the files in the same order as Plan, since each one simply follows the one
        // before. Empty files own no sectors and are not opened.
        for (std::size_t i = 0; i < tree_.Size(); ++i) {
            if (!tree_.At(i).folder && tree_.At(i).size > 0)
                FileData(source, i);
        }
        // Writes the padding; with UDF it stops one sector early to leave room for the anchor.
        sink_.ZerosTo(layout_.volumeSectors - (layout_.udf ? 1 : 0));
        if (layout_.udf)
            udf.LastAnchor(sink_);
        sink_.Flush();
    }

private:
    const TreeLayout& TreeOf(Kind kind) const {
        return kind == Kind::Primary ? layout_.primary : layout_.joliet;
    }

    // The identifier of an entry as the kind of tree records it.
    std::size_t Identifier(Kind kind, std::size_t index, std::byte* into) const {
        const Entry& entry = tree_.At(index);
        if (kind == Kind::Joliet) {
            for (std::size_t i = 0; i < entry.name.size(); ++i)
                Be16(into + 2 * i, entry.name[i]);
            return 2 * entry.name.size();
        }
        // The buffer needs no length check here, as CheckEntries has limited the names and the
        // short form is expected to fit the Joliet maximum in bytes.
        const ShortName& name = layout_.shortNames[index];
        std::string text = name.stem;
        if (!entry.folder)
            text += "." + name.extension + ";1";
        std::memcpy(into, text.data(), text.size());
        return text.size();
    }

    // Valid for folders only: a file's number is 0, and taking 1 from it would wrap around. The
    // size given is that of whole sectors, so a folder with 68 bytes of records reports 2048.
    void FolderExtent(Kind kind, std::size_t folder, std::uint32_t& lba, std::uint32_t& bytes) const {
        const TreeLayout& t = TreeOf(kind);
        const std::size_t position = t.number[folder] - 1;
        lba = t.directoryLba[position];
        bytes = t.directorySectors[position] * kSectorBytes;
    }

    void Descriptor(Kind kind) {
        std::array<std::byte, kSectorBytes> d{};
        const TreeLayout& t = TreeOf(kind);
        // Type 1 is the primary descriptor and type 2 the supplementary one, which Joliet uses.
        d[0] = std::byte(kind == Kind::Primary ? 1 : 2);
        std::memcpy(&d[1], "CD001", 5);
        d[6] = std::byte(1);
        TextField(kind, &d[8], 32, u"");
        // Widened to the type TextField takes, and named so that the view passed below does not
        // outlive its text.
        const std::u16string primaryLabel(volume_.labels.primary.begin(), volume_.labels.primary.end());
        TextField(kind, &d[40], 32,
                  kind == Kind::Primary ? std::u16string_view(primaryLabel)
                                        : std::u16string_view(volume_.labels.joliet));
        Both32(&d[80], layout_.volumeSectors);
        if (kind == Kind::Joliet)
            std::memcpy(&d[88], "%/E", 3); // UCS-2 level 3
        // The set consists of one volume, and this is number 1 of it.
        Both16(&d[120], 1);
        Both16(&d[124], 1);
        Both16(&d[128], static_cast<std::uint16_t>(kSectorBytes));
        Both32(&d[132], t.pathTableBytes);
        // Two tables are named, little-endian first. The fields for optional further copies, at
        // 144 and 152, stay zero.
        Le32(&d[140], t.pathTableLba);
        Be32(&d[148], t.pathTableLba + SectorsFor(t.pathTableBytes));
        std::uint32_t lba = 0;
        std::uint32_t bytes = 0;
        FolderExtent(kind, Tree::kRoot, lba, bytes);
        // The root is identified by a single zero byte. Its record is thus 34 bytes long and ends
        // right before the field at 190.
        const std::byte root{0};
        DirectoryRecord(&d[156], lba, bytes, tree_.At(Tree::kRoot).modified, kFolderFlag, &root, 1);
        TextField(kind, &d[190], 128, u"");        // volume set
        TextField(kind, &d[318], 128, u"");        // publisher
        TextField(kind, &d[446], 128, u"");        // data preparer
        TextField(kind, &d[574], 128, u"TRELLIS"); // application
        TextField(kind, &d[702], 37, u"");         // copyright file
        TextField(kind, &d[739], 37, u"");         // abstract file
        TextField(kind, &d[776], 37, u"");         // bibliographic file
        // The creation and modification dates are the same; the expiry and effective dates below
        // are left unset.
        VolumeDate(&d[813], volume_.created);
        VolumeDate(&d[830], volume_.created);
        NoDate(&d[847]);
        NoDate(&d[864]);
        d[881] = std::byte(1);
        sink_.Put(d.data(), d.size());
    }

    // Type 255 tells a reader going through the descriptors from sector 16 that no more follow.
    void Terminator() {
        std::array<std::byte, kSectorBytes> d{};
        d[0] = std::byte(255);
        std::memcpy(&d[1], "CD001", 5);
        d[6] = std::byte(1);
        sink_.Put(d.data(), d.size());
    }

    void PathTable(Kind kind, bool bigEndian) {
        const TreeLayout& t = TreeOf(kind);
        // Rounded up to whole sectors and zeroed, which supplies the pad bytes and the fill at the
        // end. Unlike directory records, these records may cross a sector's end.
        std::vector<std::byte> table(std::size_t{SectorsFor(t.pathTableBytes)} * kSectorBytes);
        std::size_t at = 0;
        for (std::size_t f = 0; f < t.folders.size(); ++f) {
            const std::size_t folder = t.folders[f];
            std::array<std::byte, 2 * kMaxJolietNameUnits> id{};
            // The root's identifier is one zero byte, taken from the zeroed array.
            const std::size_t idBytes = folder == Tree::kRoot ? 1 : Identifier(kind, folder, id.data());
            // Parents are named by their number in this same table, and the root names itself,
            // with 1. Plan refuses trees with more than 0xFFFF folders, so the limit here changes
            // no value.
            const std::uint16_t parent = static_cast<std::uint16_t>(
                std::min<std::uint32_t>(t.number[tree_.At(folder).parent], 0xFFFF));
            table[at] = std::byte(idBytes);
            if (bigEndian) {
                Be32(&table[at + 2], t.directoryLba[f]);
                Be16(&table[at + 6], parent);
            } else {
                Le32(&table[at + 2], t.directoryLba[f]);
                Le16(&table[at + 6], parent);
            }
            std::memcpy(&table[at + 8], id.data(), idBytes);
            at += PathRecordBytes(idBytes);
        }
        sink_.Put(table.data(), table.size());
    }

    // Record by record, a sector at a time: a folder of many files needs no more memory than a small one.
    void Directory(Kind kind, std::size_t position) {
        const TreeLayout& t = TreeOf(kind);
        const std::size_t folder = t.folders[position];
        const std::uint64_t end =
            sink_.Position() + std::uint64_t{t.directorySectors[position]} * kSectorBytes;
        std::array<std::byte, kSectorBytes> sector{};
        std::size_t at = 0;
        const auto record = [&](std::uint32_t lba, std::uint32_t bytes, Timestamp modified, unsigned flags,
                                const std::byte* id, std::size_t idBytes) {
            const std::size_t length = RecordBytes(idBytes);
            // The record would cross the sector's end, so the sector goes out with its rest zero
            // and the record opens the next one.
            if (at + length > kSectorBytes) {
                sink_.Put(sector.data(), sector.size());
                sector.fill(std::byte{});
                at = 0;
            }
            DirectoryRecord(&sector[at], lba, bytes, modified, flags, id, idBytes);
            at += length;
        };
        std::uint32_t lba = 0;
        std::uint32_t bytes = 0;
        // The identifiers of "." and ".." are the single bytes 0 and 1, and these two records come
        // before all others.
        const std::byte self{0};
        const std::byte parent{1};
        FolderExtent(kind, folder, lba, bytes);
        record(lba, bytes, tree_.At(folder).modified, kFolderFlag, &self, 1);
        const std::size_t up = tree_.At(folder).parent; // the root's parent is the root
        FolderExtent(kind, up, lba, bytes);
        record(lba, bytes, tree_.At(up).modified, kFolderFlag, &parent, 1);
        for (std::size_t child : t.children[position]) {
            const Entry& entry = tree_.At(child);
            std::array<std::byte, 2 * kMaxJolietNameUnits> id{};
            const std::size_t idBytes = Identifier(kind, child, id.data());
            const unsigned flags = entry.hidden ? kHiddenFlag : 0;
            if (entry.folder) {
                FolderExtent(kind, child, lba, bytes);
                record(lba, bytes, entry.modified, flags | kFolderFlag, id.data(), idBytes);
                continue;
            }
            // A file of 4 GiB or more as several extents, one after the other.
            lba = layout_.fileLba[child];
            // The test stands at the end so that an empty file still gets its one record. A file
            // of two and a half extents gets three, the first two flagged to say that more follow.
            for (std::uint64_t left = entry.size;;) {
                // A file that does not need UDF stays whole, even if it is longer than
                // kIsoExtentBytes, because its size still fits the record's 32 bits.
                const std::uint64_t piece = NeedsUdf(entry.size) ? std::min(left, kIsoExtentBytes) : left;
                left -= piece;
                record(lba, static_cast<std::uint32_t>(piece), entry.modified,
                       flags | (left > 0 ? kMoreExtentsFlag : 0), id.data(), idBytes);
                if (left == 0)
                    break;
                // Exact, since each piece but the last is made of whole sectors.
                lba += static_cast<std::uint32_t>(piece / kSectorBytes);
            }
        }
        // The last sector is still in the buffer, as records go out only when the next one does
        // not fit.
        sink_.Put(sector.data(), sector.size());
        sink_.ZerosTo(end / kSectorBytes);
    }

    // The layout has fixed the file's size, so the content must deliver exactly that many bytes;
    // any other count would shift the files after it.
    void FileData(ContentSource& source, std::size_t index) {
        const Entry& entry = tree_.At(index);
        std::unique_ptr<Content> content = source.Open(entry.content);
        std::uint64_t left = entry.size;
        while (left > 0) {
            // No bytes while some are still due means that the file has become shorter.
            const std::size_t n = sink_.ReadFrom(*content, left);
            if (n == 0)
                Changed(index);
            left -= n;
        }
        // One byte beyond the planned size shows that the file has grown.
        std::byte extra{};
        if (content->Read(&extra, 1) != 0)
            Changed(index);
        // Fills the last sector: 5000 bytes take 3 sectors or 6144 bytes, so 1144 zeros follow. A
        // size of whole sectors adds none.
        sink_.Zeros(std::uint64_t{SectorsFor(entry.size)} * kSectorBytes - entry.size);
    }

    // Throws a Failure, which WriteImage does not catch; sectors written before it stay with the
    // output.
    [[noreturn]] void Changed(std::size_t index) const {
        Refuse(tree_, index, L"The file ", L" changed while the disc image was written.");
    }

    const Tree& tree_;
    const Layout& layout_;
    const VolumeInfo& volume_;
    Sink& sink_;
};

} // namespace

std::wstring Wide(std::u16string_view text) {
    std::wstring wide;
    wide.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Where wchar_t has 16 bits the units are copied as they are. With 32 bits a surrogate
        // pair becomes one character: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A lone
        // surrogate is passed through, so that messages about one can still name the path.
        if constexpr (sizeof(wchar_t) == 4) {
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                text[i + 1] < 0xE000)
                c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        wide.push_back(static_cast<wchar_t>(c));
    }
    return wide;
}

// Makes the full plan without writing, so it throws the same failures as WriteImage would for the
// tree and gives the same size for the same UDF choice.
std::uint64_t ImageBytes(const Tree& tree, bool udf) {
    return std::uint64_t{Plan(tree, udf).volumeSectors} * kSectorBytes;
}

// One file too large for a single ISO 9660 extent turns UDF on even if it was not asked for; the
// search ends at the first.
bool CarriesUdf(const Tree& tree, bool udf) {
    for (std::size_t i = 0; i < tree.Size() && !udf; ++i)
        udf = !tree.At(i).folder && NeedsUdf(tree.At(i).size);
    return udf;
}

std::optional<std::uint64_t> WriteImage(const Tree& tree, const VolumeInfo& volume, ContentSource& source,
                                        ImageOutput& output, Watch* watch) {
    // Planning comes before the sink is made, so a tree that is refused writes nothing.
    const Layout layout = Plan(tree, volume.udf);
    const std::uint64_t total = std::uint64_t{layout.volumeSectors} * kSectorBytes;
    Sink sink(output, watch, total);
    try {
        ImageWriter(tree, layout, volume, sink).Write(source);
    } catch (const StopSignal&) {
        // An empty result means that the writing was stopped, not that it failed; failures leave
        // as exceptions.
        return std::nullopt;
    }
    return total;
}

} // namespace isoimage
