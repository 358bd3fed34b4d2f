#include "ui/Dialogs.h"

#include <commdlg.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct FilterCase {
    const char* name;
    std::wstring filter;
    std::wstring system;
};

void PrintTo(const FilterCase& value, std::ostream* out) {
    *out << value.name;
}

class SystemFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(SystemFilterTest, EndsEachPartWithANulAndTheListWithASecond) {
    EXPECT_EQ(ui::SystemFilter(GetParam().filter), GetParam().system);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Cases, SystemFilterTest,
    ::testing::Values(FilterCase{"Empty", L"", L""},
                      FilterCase{"OnePair", L"Bmp Files|*.bmp", L"Bmp Files\0*.bmp\0\0"s},
                      FilterCase{"TwoPairs", L"Bmp Files|*.bmp|All|*.*", L"Bmp Files\0*.bmp\0All\0*.*\0\0"s},
                      FilterCase{"SeveralPatterns", L"Pictures|*.bmp;*.ico", L"Pictures\0*.bmp;*.ico\0\0"s},
                      FilterCase{"DescriptionWithoutPattern", L"Bmp Files|*.bmp|Odd",
                                 L"Bmp Files\0*.bmp\0\0"s},
                      FilterCase{"OnlyADescription", L"Nothing", L""}),
    [](const auto& info) { return std::string(info.param.name); });

struct FlagsCase {
    const char* name;
    ui::OpenFileOptions options;
    DWORD flags;
};

void PrintTo(const FlagsCase& value, std::ostream* out) {
    *out << value.name;
}

class OpenFileFlagsTest : public ::testing::TestWithParam<FlagsCase> {};

TEST_P(OpenFileFlagsTest, GiveOneFlagPerOptionInTheExplorerStyle) {
    EXPECT_EQ(ui::OpenFileFlags(GetParam().options), GetParam().flags);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenFileFlagsTest,
    ::testing::Values(
        FlagsCase{"Shared",
                  {},
                  OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_ENABLESIZING},
        FlagsCase{"None", {false, false, false, false}, OFN_EXPLORER},
        FlagsCase{"OnlyFileMustExist", {false, false, true, false}, OFN_EXPLORER | OFN_FILEMUSTEXIST},
        FlagsCase{"OnlyResizable", {false, false, false, true}, OFN_EXPLORER | OFN_ENABLESIZING}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
