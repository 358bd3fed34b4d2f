/*
 * Checks that whole-file reading and replacing keep every byte, refuse names containing a NUL and
 * leave no trace of a write that fails. Each test works in a TempFolder of its own and compares
 * the file's bytes, and often the folder's listing, with what should be there. The failure tests
 * first arm a fault that the next Replace meets.
 */
#include "base/WholeFile.h"
#include "base/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace testfiles;

// Every byte value, over and over, so that a lost, doubled or moved byte shows.
std::string Pattern(std::size_t length, unsigned seed = 0) {
    // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, but byte 256
    // is (1792 + 1) % 256 = 1. Another seed changes the byte at every position.
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251 + seed) % 256);
    return bytes;
}

class WholeFileSize : public ::testing::TestWithParam<std::size_t> {
protected:
    TempFolder folder;
    // Built from folder, so it must stay declared after it.
    const std::wstring file = folder / "data.bin";
};

TEST_P(WholeFileSize, ReplacedBytesReadBackExactly) {
    const std::string bytes = Pattern(GetParam());
    wholefile::Replace(file, bytes);
    EXPECT_EQ(ReadBytes(file), bytes);
    const std::optional<std::string> read = wholefile::Read(file);
    // Stops before the dereference below if nothing was read. At size 0 an empty file must still
    // give a string, unlike a missing one.
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, bytes);
}

TEST_P(WholeFileSize, ALongerFileIsReplacedWhole) {
    // The old file is 70000 bytes longer and differs at every position, so a leftover tail or
    // stale block would show.
    WriteBytes(file, Pattern(GetParam() + 70000, 1));
    const std::string bytes = Pattern(GetParam());
    wholefile::Replace(file, bytes);
    EXPECT_EQ(wholefile::Read(file), bytes);
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"data.bin"});
}

// Around the sizes a file is read and written in.
INSTANTIATE_TEST_SUITE_P(Bytes, WholeFileSize, ::testing::Values(0u, 1u, 65535u, 65536u, 65537u, 200000u));

class WholeFileTest : public ::testing::Test {
protected:
    TempFolder folder;
};

TEST_F(WholeFileTest, NothingThereReadsAsNothing) {
    EXPECT_FALSE(wholefile::Read(folder / "missing.ini"));
    EXPECT_FALSE(wholefile::Read(folder / (fs::path("missing") / "menu.ini")));
}

TEST_F(WholeFileTest, ANameCutShortByANulIsRefused) {
    // The NUL is added as a counted string, because a plain literal would end at it.
    const std::wstring cut = (folder / "menu.ini") + std::wstring(1, L'\0') + L"x";
    EXPECT_THROW(wholefile::Read(cut), wholefile::ReadFailure);
    try {
        wholefile::Replace(cut, "[Sec]\r\n");
        FAIL() << "a name with a NUL was written";
    } catch (const wholefile::WriteFailure& failure) {
        // The failure carries the full name, including the part after the NUL.
        EXPECT_EQ(failure.Path(), cut);
    }
    EXPECT_TRUE(fs::is_empty(folder.Path())) << "nothing was made under the name before the NUL";
}

// A write that stops half-way, as on a full disk: the file is as it was, or still not there, and nothing
// else is left in the folder.
class WholeFileFailure : public ::testing::TestWithParam<bool> {
protected:
    TempFolder folder;
    const std::wstring file = folder / "InstAP.Lum";
};

TEST_P(WholeFileFailure, AWriteFailingHalfWayLeavesTheOldFileWholeAndNoTemporaryFile) {
    const bool existed = GetParam();
    const std::string old = Pattern(150000, 2);
    if (existed)
        WriteBytes(file, old);
    const std::string replacement = Pattern(200000, 3);

    // Stops after 100000 of 200000 bytes, short of the old file's 150000, so writing in place
    // would leave a visible mix.
    wholefile::FailNextReplaceAfter(replacement.size() / 2);
    EXPECT_THROW(wholefile::Replace(file, replacement), wholefile::WriteFailure);

    if (existed) {
        EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"InstAP.Lum"});
        EXPECT_EQ(ReadBytes(file), old);
    } else {
        EXPECT_TRUE(NamesIn(folder.Path()).empty());
    }
    // The failure was that one write's.
    wholefile::Replace(file, replacement);
    EXPECT_EQ(ReadBytes(file), replacement);
}

INSTANTIATE_TEST_SUITE_P(Target, WholeFileFailure, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Existing" : "New"; });

} // namespace
