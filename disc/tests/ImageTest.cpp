// The disc image of a built folder on the Windows side: what a stop or a failed write leaves, progress,
// and the log lines. The image's content is read back on the host (image-read-back.sh).
#include "disc/Image.h"

#include "base/WholeFile.h"
#include "foldertree/tests/TempTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts both kinds of line in one list, so their order can be checked together; the prefix tells an
// error from a plain line.
class LinesLog : public disc::Log {
public:
    void AddLine(const std::wstring& line) override { lines.push_back(line); }
    void AddErrorLine(const std::wstring& line) override { lines.push_back(L"error: " + line); }
    std::vector<std::wstring> lines;
};

// Gives the same answer to every stop question and keeps the latest progress with a count of the
// reports, so a test can check the end state and that there was more than one step.
class Recorder : public disc::Monitor {
public:
    explicit Recorder(bool stop) : stop_(stop) {}
    void Report(const disc::Progress& progress) override {
        last = progress;
        ++reports;
    }
    bool StopRequested() override { return stop_; }
    disc::Progress last;
    int reports = 0;

private:
    bool stop_;
};

// A handle held open with no sharing, as another program can hold a file.
class Held {
public:
    // A share mode of 0 makes other attempts to open the file fail until the handle is closed. The
    // file has to exist already, as OPEN_EXISTING creates nothing.
    explicit Held(const std::wstring& path)
        : handle_(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {
        EXPECT_NE(handle_, INVALID_HANDLE_VALUE);
    }
    ~Held() { CloseHandle(handle_); }
    // A copy would close the same handle a second time.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    HANDLE handle_;
};

// A small built folder of three files, and an older image already at the target path. The tree
// comes first because project and iso take their paths from it.
struct Fixture {
    treetest::TempTree tree;
    disc::Project project{tree.Path(L"Demo"), {}};
    std::wstring iso = tree.Path(L"Out\\disc.iso");

    Fixture() {
        tree.MakeFile(L"Demo\\Autorun.inf", "[autorun]");
        // Three megabytes, to give the writer enough work for several progress reports. The Hebrew
        // name takes a path outside ASCII through the image code.
        tree.MakeFile(L"Demo\\Inst01\\\u05D4\u05EA\u05E7\u05E0\u05D4.exe", std::string(3 << 20, 'x'));
        tree.MakeFile(L"Demo\\Inst01\\readme.txt", "read me");
        tree.MakeFile(L"Out\\disc.iso", "an older image");
        project.menu.title = L"\u05D3\u05D9\u05E1\u05E7";
    }

    // The target as it was, and no temporary file beside it.
    void ExpectTargetUntouched() const {
        // Reads the target, so a handle that locks it must be closed before this is called.
        EXPECT_EQ(wholefile::Read(iso), std::optional<std::string>("an older image"));
        EXPECT_FALSE(tree.Exists(L"Out\\disc.iso.tmp"));
    }
};

TEST(DiscImage, ReportsProgressToTheEndAndWhetherItFits) {
    Fixture f;
    Recorder monitor(false);
    const disc::ImageResult result = disc::MakeImage(f.project, f.iso, {}, &monitor);
    EXPECT_EQ(result.path, f.iso);
    EXPECT_TRUE(result.fits);
    const std::optional<std::string> image = wholefile::Read(f.iso);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(result.bytes, image->size());
    // More than one report shows that progress comes during the work and not just at the end. The
    // last one must reach the image's full size, which covers the file system's own structures as
    // well as the files' content. The files are Autorun.inf, the program and readme.txt; the
    // folder Inst01 is not counted.
    EXPECT_GT(monitor.reports, 1);
    EXPECT_EQ(monitor.last.bytesDone, result.bytes);
    EXPECT_EQ(monitor.last.bytesTotal, result.bytes);
    EXPECT_EQ(monitor.last.filesDone, 3u);
    EXPECT_EQ(monitor.last.filesTotal, 3u);
    EXPECT_FALSE(f.tree.Exists(L"Out\\disc.iso.tmp"));
}

TEST(DiscImage, AStopLeavesTheOldImageAndNoTemporaryFile) {
    Fixture f;
    Recorder monitor(true);
    // Caught by hand, not with EXPECT_THROW, so that the message can be checked too.
    try {
        disc::MakeImage(f.project, f.iso, {}, &monitor);
        ADD_FAILURE() << "the image was written";
    } catch (const disc::Stopped& stopped) {
        EXPECT_EQ(stopped.Text(), L"Making the disc image was stopped.");
    }
    f.ExpectTargetUntouched();
}

TEST(DiscImage, AFailureLeavesTheOldImageAndNoTemporaryFile) {
    Fixture f;
    const std::wstring missingFolder = f.tree.Path(L"Missing\\disc.iso");
    const std::wstring locked = f.tree.Path(L"Demo\\Inst01\\readme.txt");
    struct Case {
        const char* name;
        std::wstring iso;
        std::wstring held;
        std::wstring textStart;
    };
    // An empty held path means that no file is locked. In the second case the target itself is
    // locked, in the third a source file, and each message must name the path that failed.
    const Case cases[] = {
        {"the target's folder is missing", missingFolder, L"",
         L"Unable to write to " + missingFolder + L": "},
        {"the target is held open", f.iso, f.iso, L"Unable to write to " + f.iso + L": "},
        {"a file of the disc is held open", f.iso, locked, L"The file \"" + locked + L"\" cannot be read: "},
    };
    for (const Case& c : cases) {
        {
            // Lives just as long as the inner block, so the lock is gone before
            // ExpectTargetUntouched reads the target. Held any longer, it would make that read
            // fail in the second case.
            std::optional<Held> held;
            if (!c.held.empty())
                held.emplace(c.held);
            try {
                disc::MakeImage(f.project, c.iso, {});
                ADD_FAILURE() << c.name << ": the image was written";
            } catch (const disc::Stopped&) {
                ADD_FAILURE() << c.name << ": stopped";
            } catch (const Failure& failure) {
                // The start is compared exactly; the reason after the colon just has to be there,
                // which the size check below covers.
                EXPECT_EQ(failure.Text().substr(0, c.textStart.size()), c.textStart) << c.name;
                EXPECT_GT(failure.Text().size(), c.textStart.size()) << c.name << ": no reason given";
            }
        }
        f.ExpectTargetUntouched();
        // The target's missing folder is reported, not created.
        EXPECT_FALSE(f.tree.Exists(L"Missing"));
    }
}

TEST(DiscImage, LogsItsPathSizeAndTheMediumItFitsOrNot) {
    struct Case {
        const wchar_t* path;
        std::uint64_t bytes;
        bool fits;
        disc::Medium medium;
        const wchar_t* last;
    };
    // Sizes are shown in units of 1024: 77824 / 1024 is 76.0 KB, and 699000001 / 1048576 is 666.6
    // MB. The media carry their decimal trade sizes, so 26000000000 bytes reads as 24.2 GB and is
    // still larger than a BD of 25 GB.
    const Case cases[] = {
        {L"C:\\Out\\disc.iso", 77824, true, disc::Medium::Dvd,
         L" # Done: C:\\Out\\disc.iso, 76.0 KB (77824 bytes), fits a DVD (4.7 GB)."},
        {L"D:\\\u05D3\u05D9\u05E1\u05E7.iso", 699000001, true, disc::Medium::Cd,
         L" # Done: D:\\\u05D3\u05D9\u05E1\u05E7.iso, 666.6 MB (699000001 bytes), fits a CD (700 MB)."},
        {L"C:\\Out\\disc.iso", 800000000, false, disc::Medium::Cd,
         L"error:    ** The disc image C:\\Out\\disc.iso, 762.9 MB (800000000 bytes), is larger than a CD "
         L"(700 "
         L"MB)."},
        {L"C:\\Out\\disc.iso", 26000000000, false, disc::Medium::BluRay,
         L"error:    ** The disc image C:\\Out\\disc.iso, 24.2 GB (26000000000 bytes), is larger than a BD "
         L"(25 GB)."},
    };
    for (const Case& c : cases) {
        LinesLog log;
        disc::ImageOptions options;
        options.medium = c.medium;
        disc::LogImage({c.path, c.bytes, c.fits}, options, log);
        // The whole list is compared, so an extra line fails as well. The result's udf is not
        // given here, and no line about UDF appears.
        EXPECT_EQ(log.lines, (std::vector<std::wstring>{L".", L"Writing the disc image...", c.last}));
    }
}

TEST(DiscImage, CarriesUdfWhenAskedOrWhenTheProjectAsksAndMarksHiddenFiles) {
    // Way 0 asks for no UDF, way 1 asks through the options and way 2 through the project alone;
    // either request is enough.
    for (int way = 0; way < 3; ++way) {
        Fixture f;
        f.tree.MakeFile(L"Demo\\desktop.ini", "[.ShellClassInfo]");
        SetFileAttributesW(f.tree.Path(L"Demo\\desktop.ini").c_str(), FILE_ATTRIBUTE_HIDDEN);
        disc::ImageOptions options;
        options.udf = way == 1;
        if (way == 2)
            disc::WriteProjectUdf(f.project, true);
        const disc::ImageResult result = disc::MakeImage(f.project, f.iso, options);
        const std::string image = wholefile::Read(f.iso).value_or("");
        EXPECT_EQ(result.udf, way != 0) << way;
        // Sector 20 starts at byte 40960, and the identifier follows the descriptor's one type
        // byte. NSR02 there marks a UDF volume; without UDF it must be absent.
        EXPECT_EQ(image.substr(20 * 2048 + 1, 5) == "NSR02", way != 0) << way;
        // The hidden file's record in the Joliet tree's root: its name in UTF-16 big-endian, 33 bytes after
        // the record's start, whose flags are 25 bytes in.
        const std::string name("\0d\0e\0s\0k\0t\0o\0p\0.\0i\0n\0i", 22);
        // The name is 11 characters of two bytes each, hence the length of 22, given because of
        // the zero bytes. The plain ISO 9660 tree spells names in single bytes, so the search
        // passes it by.
        const std::size_t at = image.find(name);
        // Has to end the test here, since the next line counts back from the position found.
        ASSERT_NE(at, std::string::npos);
        // Bit 0 of the flags is the hidden one. It must be set in all three ways, so hiding does
        // not depend on UDF.
        EXPECT_EQ(image[at - 33 + 25] & 1, 1) << "the hidden bit";
    }
}

TEST(DiscImage, LogsThatTheImageCarriesUdf) {
    LinesLog log;
    // The fourth value is udf. It adds one line ahead of the closing one, and the default options
    // name a DVD as the medium.
    disc::LogImage({L"C:\\Out\\disc.iso", 77824, true, true}, {}, log);
    EXPECT_EQ(log.lines,
              (std::vector<std::wstring>{L".", L"Writing the disc image...",
                                         L" # The image carries UDF beside ISO 9660 and Joliet.",
                                         L" # Done: C:\\Out\\disc.iso, 76.0 KB (77824 bytes), fits a DVD "
                                         L"(4.7 GB)."}));
}

// The fixture's files come to a little over 3 MB, far below a CD's 700 MB, so the smaller medium
// must be accepted too.
TEST(DiscImage, FitsAsTheMediumsSectorsAllow) {
    Fixture f;
    disc::ImageOptions options;
    options.medium = disc::Medium::Cd;
    EXPECT_TRUE(disc::MakeImage(f.project, f.iso, options).fits);
}

} // namespace
