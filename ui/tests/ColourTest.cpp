/*
 * Checks that colour names resolve either to the current system scheme or to fixed RGB values, and
 * that unknown names throw.
 */
#include "ui/Colour.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(Colour, SystemNamesFollowTheSchemeAndFixedNamesHaveTheirValue) {
    // Compared with GetSysColor, not with a constant, because the value depends on the user's
    // scheme.
    EXPECT_EQ(ui::Colour::Named(L"clBtnFace").Value(), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(ui::Colour::Named(L"clWindowText").Value(), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_TRUE(ui::Colour::Named(L"clBtnFace").IsSystem());
    EXPECT_EQ(ui::Colour::Named(L"clYellow").Value(), RGB(255, 255, 0));
    EXPECT_EQ(ui::Colour::Named(L"clWhite").Value(), RGB(255, 255, 255));
    EXPECT_EQ(ui::Colour::Named(L"clGray").Value(), RGB(128, 128, 128));
    EXPECT_EQ(ui::Colour::Rgb(0xC0, 0xDC, 0xC0).Value(), RGB(0xC0, 0xDC, 0xC0));
}

TEST(Colour, AnUnknownNameIsRefused) {
    // Differs from a known name only in case, so the lookup must be case-sensitive.
    EXPECT_THROW(ui::Colour::Named(L"clbtnface"), std::invalid_argument);
    EXPECT_THROW(ui::Colour::Named(L""), std::invalid_argument);
}

} // namespace
