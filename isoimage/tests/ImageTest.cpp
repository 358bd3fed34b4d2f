/*
 * Writes disc images and checks what comes out, in two ways. Tests with a Scratch folder fill its
 * disc subfolder, let WriteFolderImage turn it into an image, and then read that back, compare it
 * byte by byte or expect a Failure with its exact text. The others build a Tree in memory and call
 * WriteImage with a fake content source, output and watch, so wrong sizes, progress and stopping
 * need no disk.
 */
#include "base/Failure.h"
#include "isoimage/Limits.h"
#include "isoimage/Writer.h"
#include "isoimage/tests/FileImage.h"
#include "isoimage/tests/PosixFolder.h"
#include "isoimage/tests/ReadBack.h"
#include "isoimage/tests/Scratch.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

namespace {

namespace fs = std::filesystem;
using namespace isoimage;

std::string Utf8(std::u16string_view text) {
    return fs::path(std::u16string(text)).string();
}

// Exactly 64 UTF-16 units: each turn adds 5, so 12 turns reach 60, and the extension adds 4. The
// Refuses test appends one unit to go over the limit.
const std::u16string kHebrew64 = [] {
    std::u16string name;
    while (name.size() < 60)
        name += u"\u05E7\u05D5\u05D1\u05E5 ";
    return name.substr(0, 60) + u".txt";
}();

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct Fixture {
    const char* name;
    std::function<void(const Scratch&)> make;
};

const Fixture kFixtures[] = {
    {"HebrewAndLatinNames",
     [](const Scratch& s) {
         s.Put("disc/Autorun.inf", "[autorun]\r\nopen=installer.exe\r\n");
         s.Put("disc/installer.exe", RandomBytes(70000, 1));
         s.Put("disc/Inst01/\u05D4\u05EA\u05E7\u05E0\u05D4.exe", RandomBytes(3 * 1048576 + 123, 2));
         s.Put("disc/Inst01/Read me first.txt", "read me");
         s.Put("disc/Inst02/" + Utf8(kHebrew64), "sixty-four units");
         s.Put("disc/Inst02/\U0001F4BF \u05EA\u05E7\u05DC\u05D9\u05D8.bin", RandomBytes(2048, 3));
         // These two names differ by letter case alone, so the scratch folder needs a
         // case-sensitive file system.
         s.Put("disc/Inst02/zero.txt", "");
         s.Put("disc/Inst02/ZERO.TXT", "");
         s.Put("disc/Inst02/sector.bin", RandomBytes(2048, 4));
         s.Folder("disc/Inst03");
         s.Folder("disc/Inst04/\u05E8\u05D9\u05E7\u05D4/\u05D2\u05DD \u05D6\u05D5");
     }},
    {"DeepestFoldersAndLongestPath",
     [](const Scratch& s) {
         // Seven folders below the root, the eighth level; the file's path is 255 units long.
         std::string path = "disc";
         for (int level = 2; level <= kMaxDepth; ++level)
             path += "/" + std::string(30, static_cast<char>('a' + level));
         // Seven folders take 31 units each with their separators, 217 together, which leaves 38
         // for the file name. A change to the folder length must change this sum too.
         s.Put(path + "/" + std::string(255 - 7 * 31, 'f'), "deep");
         s.Put("disc/Wiz/Exit1.bmp", RandomBytes(5000, 5));
     }},
    {"ThousandsOfFiles",
     [](const Scratch& s) {
         // Half in one folder (a directory of many sectors), half in 300 folders (path tables of several).
         for (int i = 0; i < 3000; ++i) {
             const std::string folder =
                 i < 1500 ? "disc/Inst01"
                          : "disc/Inst02/\u05EA\u05D9\u05E7\u05D9\u05D9\u05D4 " + std::to_string(i % 300);
             // Sizes run through 0, 700, 1400, 2100 and 2800 bytes, which mixes files of no, one
             // and two sectors.
             s.Put(folder + "/\u05E7\u05D5\u05D1\u05E5 number " + std::to_string(i) + ".txt",
                   std::string(static_cast<std::size_t>(i % 5) * 700, static_cast<char>('a' + i % 26)));
         }
     }},
    {"ZeroByteFilesAndEmptyFoldersOnly",
     [](const Scratch& s) {
         s.Put("disc/Autorun.inf", "");
         s.Put("disc/Inst01/empty.txt", "");
         s.Folder("disc/Inst02/\u05E8\u05D9\u05E7");
     }},
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the
// parameter's raw bytes.
void PrintTo(const Fixture& fixture, std::ostream* out) {
    *out << fixture.name;
}

class ReadersSeeTheFolder : public testing::TestWithParam<Fixture> {};

TEST_P(ReadersSeeTheFolder, WholeAndUnrenamed) {
    Scratch scratch;
    GetParam().make(scratch);
    const std::string iso = scratch.Path("disc.iso");
    const auto bytes = posixfolder::WriteFolderImage(scratch.Path("disc"), iso, u"\u05D3\u05D9\u05E1\u05E7");
    // Must be an ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, fs::file_size(iso));
    EXPECT_EQ(ReadBack(iso, scratch.Path("disc")), "");
    EXPECT_EQ(imagecheck::Describe(CheckImageFile(iso, scratch.Path("disc"), imagecheck::kOurWriter)), "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ReadersSeeTheFolder, testing::ValuesIn(kFixtures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadBack, FindsAMissingAndAChangedFile) {
    // The readers' check itself: an image of another folder must not pass.
    Scratch scratch;
    scratch.Put("disc/a.txt", "one");
    scratch.Put("disc/b.txt", "two");
    const std::string iso = scratch.Path("disc.iso");
    posixfolder::WriteFolderImage(scratch.Path("disc"), iso, u"Test");
    // Both changes come after the image was written. The new text is as long as the old, so only
    // comparing contents can notice it; c.txt is in the folder alone.
    scratch.Put("disc/b.txt", "tWo");
    scratch.Put("disc/c.txt", "three");
    const std::string report = ReadBack(iso, scratch.Path("disc"));
    EXPECT_NE(report.find("xorriso: missing c.txt"), std::string::npos) << report;
    EXPECT_NE(report.find("bsdtar: b.txt differs"), std::string::npos) << report;
}

TEST(Refuses, WhatTheImageCannotHold) {
    struct Case {
        const char* name;
        std::function<void(const Scratch&)> make;
        std::string entry; // relative to the disc folder
        std::wstring before, after;
    };
    // Levels 2 to 9 make eight folders below the root, disc/2/3 and so on to 9, one too many.
    std::string nine = "disc";
    for (int level = 2; level <= kMaxDepth + 1; ++level)
        nine += "/" + std::to_string(level);
    // Four folders of 60 units and three separators make 243; one more separator and the 12-unit
    // file name give 256. Each name stays under 64 units and the depth at five levels, so no other
    // limit is broken.
    std::string longPath = "disc";
    for (int i = 0; i < 4; ++i)
        longPath += "/" + std::string(60, static_cast<char>('a' + i));
    const Case cases[] = {
        {"a 65-unit name", [](const Scratch& s) { s.Put("disc/" + Utf8(kHebrew64 + u"x"), ""); },
         Utf8(kHebrew64 + u"x"), L"The name of ", L" is longer than the 64 characters a disc image holds."},
        {"a colon", [](const Scratch& s) { s.Put("disc/a:b.txt", ""); }, "a:b.txt", L"The name of ",
         L" holds \":\", which a disc image cannot hold in a name."},
        {"a folder of the ninth level", [&](const Scratch& s) { s.Folder(nine); }, nine.substr(5),
         L"The folder ", L" lies deeper than the 8 folder levels a disc image holds."},
        {"a path of 256 units", [&](const Scratch& s) { s.Put(longPath + "/" + std::string(12, 'z'), ""); },
         longPath.substr(5) + "/" + std::string(12, 'z'), L"The path of ",
         L" is longer than the 255 characters a disc image holds."},
        {"a file larger than its file entry's extents hold",
         [](const Scratch& s) {
             // resize_file needs an existing file, so an empty one comes first.
             s.Put("disc/big.bin", "");
             fs::resize_file(s.Path("disc/big.bin"), kMaxFileBytes + 1); // sparse
         },
         "big.bin", L"The file ", L" is larger than the 233 GiB a disc image holds in one file."},
    };
    for (const Case& c : cases) {
        Scratch scratch;
        c.make(scratch);
        // Named from the folder given, with the platform's separator.
        std::wstring entry = Wide(fs::path(scratch.Path("disc/" + c.entry)).u16string());
        // Only the part behind the scratch folder changes, so /tmp/s/disc/a:b.txt is expected as
        // /tmp/s/disc\a:b.txt. The offset counts bytes, which fits the wide text as long as the
        // scratch path is ASCII.
        std::replace(entry.begin() + static_cast<std::ptrdiff_t>(scratch.Path("disc").size()), entry.end(),
                     L'/', L'\\');
        try {
            posixfolder::WriteFolderImage(scratch.Path("disc"), scratch.Path("disc.iso"), u"T");
            ADD_FAILURE() << c.name << " was written";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.Text(), c.before + L"\"" + entry + L"\"" + c.after) << c.name;
        }
    }
}

// Files that give other bytes than the tree says.
class Shifting : public ContentSource {
public:
    explicit Shifting(std::size_t bytes) : bytes_(bytes) {}
    // Each call starts a fresh run of bytes_ bytes, whichever file is asked for, so one source
    // serves several files.
    std::unique_ptr<Content> Open(std::uint64_t) override {
        struct Bytes : Content {
            std::size_t left;
            explicit Bytes(std::size_t n) : left(n) {}
            std::size_t Read(std::byte* into, std::size_t most) override {
                const std::size_t n = std::min(left, most);
                std::fill_n(into, n, std::byte{'x'});
                left -= n;
                return n;
            }
        };
        return std::make_unique<Bytes>(bytes_);
    }

private:
    std::size_t bytes_;
};

class Discard : public ImageOutput {
public:
    void Write(const std::byte*, std::size_t count) override { written += count; }
    std::uint64_t written = 0;
};

TEST(Refuses, AFileWhoseSizeChangedMeanwhile) {
    // One byte too few and one too many for the 100 in the tree. The long file is noticed only if
    // the writer looks beyond the stated size.
    for (std::size_t given : {std::size_t{99}, std::size_t{101}}) {
        Tree tree(u"C:\\Disc", 0);
        tree.AddFile(tree.AddFolder(Tree::kRoot, u"Inst01", 0), u"setup.exe", 100, 0, 7);
        Shifting source(given);
        Discard output;
        try {
            WriteImage(tree, {LabelsFor(u"T"), 0}, source, output);
            ADD_FAILURE() << given << " bytes were taken for 100";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.Text(),
                      L"The file \"C:\\Disc\\Inst01\\setup.exe\" changed while the disc image was written.");
        }
    }
}

// Checks on the way that reports rise strictly and stay within the total; as last starts at 0, the
// first report must be above zero.
class StopAfter : public Watch {
public:
    explicit StopAfter(int reports) : left_(reports) {}
    void Progress(std::uint64_t done, std::uint64_t total) override {
        EXPECT_GT(done, last);
        EXPECT_LE(done, total);
        last = done;
        --left_;
    }
    // True at exactly zero: a start of 2 asks to stop after the second report, while -1 counts
    // away from zero and never asks. One more report after zero would withdraw the request.
    bool StopRequested() override { return left_ == 0; }
    std::uint64_t last = 0;

private:
    int left_;
};

TEST(Writing, ReportsProgressAndStopsWhenAsked) {
    Tree tree(u"C:\\Disc", 0);
    for (int i = 0; i < 4; ++i)
        tree.AddFile(Tree::kRoot, u"file" + std::u16string(1, static_cast<char16_t>(u'0' + i)), 1 << 20, 0,
                     0);
    Shifting source(1 << 20);
    // Worked out from the tree before anything is written; the returned size, the last report and
    // the bytes put out must all equal it.
    const std::uint64_t total = ImageBytes(tree);

    StopAfter never(-1);
    Discard whole;
    EXPECT_EQ(WriteImage(tree, {LabelsFor(u"T"), 0}, source, whole, &never), total);
    EXPECT_EQ(never.last, total);
    EXPECT_EQ(whole.written, total);

    StopAfter second(2);
    Discard stopped;
    EXPECT_EQ(WriteImage(tree, {LabelsFor(u"T"), 0}, source, stopped, &second), std::nullopt);
    EXPECT_LT(stopped.written, total);
}

TEST(Writing, TheSameFolderGivesTheSameImageWithItsLabelsAndDate) {
    Scratch scratch;
    scratch.Put("disc/Autorun.inf", "x");
    scratch.Put("disc/Inst01/a.txt", "y");
    const Timestamp created = 1767225600; // 2026-01-01 00:00 UTC
    const std::u16string title = u"\u05EA\u05E7\u05DC\u05D9\u05D8 2026";
    posixfolder::WriteFolderImage(scratch.Path("disc"), scratch.Path("1.iso"), title, created);
    posixfolder::WriteFolderImage(scratch.Path("disc"), scratch.Path("2.iso"), title, created);
    std::ifstream one(scratch.Path("1.iso"), std::ios::binary), two(scratch.Path("2.iso"), std::ios::binary);
    const std::string a{std::istreambuf_iterator<char>(one), {}}, b{std::istreambuf_iterator<char>(two), {}};
    EXPECT_EQ(a, b);
    ASSERT_GT(a.size(), 18u * 2048);
    // Sector 16 is the primary volume descriptor, with its 32-byte label at offset 40. The label
    // cannot hold Hebrew, so only 2026 is left of the title, padded with 28 spaces.
    EXPECT_EQ(a.substr(16 * 2048 + 40, 32), "2026" + std::string(28, ' '));
    EXPECT_EQ(a.substr(16 * 2048 + 813, 16), "2026010100000000");
    std::string joliet;
    // Joliet stores the high byte first, so U+05EA becomes 05 EA. The 10-unit title gets 6 spaces
    // to make 16 units, the label's 32 bytes.
    for (char16_t c : title + std::u16string(16 - title.size(), u' '))
        joliet += {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
    EXPECT_EQ(a.substr(17 * 2048 + 40, 32), joliet);
}

} // namespace
