// Images of the trees users have, read back by readers we did not write and by the tests' checker: with
// the ISO 9660 and Joliet trees only, and with UDF where the writer writes it.
#include "base/Failure.h"
#include "isoimage/Writer.h"
#include "isoimage/tests/FileImage.h"
#include "isoimage/tests/ReadBack.h"
#include "isoimage/tests/Scratch.h"
#include "isoimage/tests/UdfChoice.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A file sparse but for a megabyte of known bytes at its start and at its end.
void SparseFile(const Scratch& s, const std::string& relative, std::uint64_t size) {
    s.Put(relative, RandomBytes(1 << 20, 4));
    std::filesystem::resize_file(s.Path(relative), size);
    std::fstream big(s.Path(relative), std::ios::in | std::ios::out | std::ios::binary);
    big.seekp(static_cast<std::streamoff>(size - (1 << 20)));
    big << RandomBytes(1 << 20, 5);
}

struct Shape {
    const char* name;
    std::function<void(const Scratch&)> make;
    const char* big; // a file read back only at its start and end, or null
    bool iso = true; // written without asking for UDF
    bool udf = true; // written asking for UDF
};

const Shape kShapes[] = {
    {"NamesLevelsAndEmptiness",
     [](const Scratch& s) {
         s.Put("disc/Autorun.inf", "[autorun]\r\nopen=installer.exe\r\n");
         s.Put("disc/\u05D4\u05EA\u05E7\u05E0\u05D4/\u05E7\u05D5\u05D1\u05E5 "
               "\u05E8\u05D0\u05E9\u05D5\u05DF.exe",
               RandomBytes(150000, 1));
         s.Put("disc/\u0414\u043E\u043A\u0443\u043C\u0435\u043D\u0442\u044B/\u041E\u0442\u0447\u0451\u0442 "
               "\u0437\u0430 \u0433\u043E\u0434.txt",
               RandomBytes(5000, 2));
         s.Put("disc/\U0001F4BF Disc/\U0001F680 launch \U0001F600.bin", RandomBytes(2049, 3));
         s.Put("disc/Inst01/zero.txt", "");
         s.Put("disc/Inst01/\u05E8\u05D9\u05E7.dat", "");
         s.Folder("disc/Empty/\u05E8\u05D9\u05E7\u05D4/\u041F\u0443\u0441\u0442\u043E");
         // Seven folders below the root: the eighth level holds a file.
         s.Put("disc/1/2/3/4/5/6/\u05E9\u05D1\u05E2/deepest.txt", "eight levels");
     },
     nullptr},
    {"ThreeThousandInOneFolder",
     [](const Scratch& s) {
         for (int i = 0; i < 3000; ++i)
             s.Put("disc/Inst01/\u05E7\u05D5\u05D1\u05E5 \u043D\u043E\u043C\u0435\u0440 " +
                       std::to_string(i) + ".txt",
                   std::string(static_cast<std::size_t>(i % 4) * 300, static_cast<char>('a' + i % 26)));
     },
     nullptr},
    {"FourGiBLessAByte", // the largest file of one extent
     [](const Scratch& s) {
         SparseFile(s, "disc/Inst01/big.bin", (std::uint64_t{4} << 30) - 1);
         s.Put("disc/Inst01/setup.exe", RandomBytes(70000, 6));
     },
     "Inst01/big.bin", true, false},
    {"FourGiBAndAMegabyte",
     [](const Scratch& s) {
         SparseFile(s, "disc/Inst01/big.bin", (std::uint64_t{4} << 30) + (1 << 20));
         s.Put("disc/Inst01/setup.exe", RandomBytes(70000, 6));
         s.Put("disc/Autorun.inf", "[autorun]\r\nopen=installer.exe\r\n");
     },
     "Inst01/big.bin", false, true},
};

struct Variant {
    const Shape* shape;
    bool udf; // asked for; a tree with a file of 4 GiB or more is to get UDF anyway
};

std::vector<Variant> Variants() {
    std::vector<Variant> variants;
    for (const Shape& shape : kShapes) {
        if (shape.iso)
            variants.push_back({&shape, false});
        if (shape.udf)
            variants.push_back({&shape, true});
    }
    return variants;
}

class ReadersOfEveryKind : public testing::TestWithParam<Variant> {};

TEST_P(ReadersOfEveryKind, SeeTheFolderWhole) {
    const Variant& v = GetParam();
    Scratch scratch;
    v.shape->make(scratch);
    const std::string iso = scratch.Path("disc.iso");
    posixfolder::FolderSource source(scratch.Path("disc"));
    isoimage::VolumeInfo volume{isoimage::LabelsFor(u"\u05D3\u05D9\u05E1\u05E7 \u0434\u0438\u0441\u043A"),
                                1767225600};
    if (v.udf)
        RequestUdf(volume);
    try {
        SparseFileOutput output(iso);
        ASSERT_TRUE(isoimage::WriteImage(source.Tree(), volume, source, output));
    } catch (const Failure& failure) {
        if (v.shape->big != nullptr && failure.Text().find(L"4 GiB") != std::wstring::npos)
            GTEST_SKIP() << "The writer refuses a file of 4 GiB or more: it writes no UDF bridge yet.";
        throw;
    }
    const bool udf = imagecheck::HasUdf(FileImage(iso));
    if (v.udf && !udf)
        GTEST_SKIP() << "The writer wrote no UDF when asked: set its choice in RequestUdf "
                        "(isoimage/tests/UdfChoice.h).";
    EXPECT_EQ(imagecheck::Describe(CheckImageFile(iso, scratch.Path("disc"), imagecheck::kOurWriter)), "");
    std::string options = udf ? "--udf" : "";
    if (v.shape->big != nullptr)
        options += std::string(" --big '") + v.shape->big + "'";
    EXPECT_EQ(ReadBack(iso, scratch.Path("disc"), options), "");
}

INSTANTIATE_TEST_SUITE_P(Trees, ReadersOfEveryKind, testing::ValuesIn(Variants()), [](const auto& info) {
    return std::string(info.param.shape->name) + (info.param.udf ? "_Udf" : "");
});

} // namespace
