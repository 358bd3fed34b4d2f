// What a screen reader learns of the menu's buttons, asked from another process through the accessibility
// interfaces as a screen reader asks.
#include "InstallerDisc.h"
#include "ProcessHarness.h"

#include "ui/ComApartment.h"

#include <gtest/gtest.h>

#include <oleacc.h>

#include <string>
#include <utility>

namespace {

using harness::TextOf;

using harness::ButtonCaptioned;

// A text property of the window's accessible object; what the call gave and the text.
struct Answer {
    // Starts as a failure, so an answer that was never filled in cannot pass for S_OK.
    HRESULT result = E_FAIL;
    std::wstring text;
};

// The property is a pointer to an IAccessible method, so one function serves both get_accName and
// get_accDescription. The calling thread needs COM running, which the tests' ComApartment
// provides.
Answer AccessibleText(HWND window, HRESULT (STDMETHODCALLTYPE IAccessible::*property)(VARIANT, BSTR*)) {
    IAccessible* object = nullptr;
    Answer answer;
    // Asks for the object of the button's client area, which stands for the control itself, not
    // for its window frame.
    answer.result = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                               reinterpret_cast<void**>(&object));
    if (FAILED(answer.result) || !object) {
        return answer;
    }
    VARIANT self{};
    self.vt = VT_I4;
    // The query takes a child id; CHILDID_SELF means the button's own object rather than a part of
    // it.
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    // Replaces the result of the lookup, so callers see what the property call gave. It may
    // succeed without a text, and then the answer's text stays empty.
    answer.result = (object->*property)(self, &text);
    if (text) {
        // The caller owns the returned BSTR: its counted length is copied and the string is freed
        // before the object is released.
        answer.text.assign(text, SysStringLen(text));
        SysFreeString(text);
    }
    object->Release();
    return answer;
}

TEST(ScreenReaderTest, EachSlotButtonIsNamedByItsCaptionAndDescribedByItsDescription) {
    // Declared first so that it is destroyed last, after all the accessibility calls of the test
    // are over.
    ui::ComApartment apartment;
    harness::Disc disc(L"ScreenReader");
    disc.AddProgram(L"installer.exe");
    // The second description is Hebrew in the menu file's own code page.
    disc.WriteFile(L"InstAP.Lum",
                   "[Title]\r\nCaption=Utilities Disc\r\n"
                   "[ButtonsCaption]\r\nButton1Caption=Viewer\r\nButton2Caption=Read me\r\n"
                   "Button3Caption=Drivers\r\n"
                   "[ButtonsDescription]\r\nButton1Description=Shows pictures of every kind\r\n"
                   "Button2Description=\xE4\xFA\xF7\xF0\xE4\r\n"
                   "[ButtonsVisible]\r\nButton1Visible=True\r\nButton2Visible=True\r\n"
                   "Button3Visible=True\r\n");
    harness::Process process = disc.Start(L"installer.exe");
    HWND menu = harness::WaitForMenu(process);
    ASSERT_NE(menu, nullptr);

    struct Case {
        // Serves twice: it finds the button by its window text and is the accessible name expected
        // of it.
        const wchar_t* caption;
        const wchar_t* description;
    };
    // The second text checks the decoding as well: byte E4 in the file must arrive as U+05D4, the
    // first letter here.
    for (const Case& c : {Case{L"Viewer", L"Shows pictures of every kind"},
                          Case{L"Read me", L"\u05D4\u05EA\u05E7\u05E0\u05D4"}}) {
        SCOPED_TRACE(c.caption);
        HWND button = ButtonCaptioned(menu, c.caption);
        ASSERT_NE(button, nullptr);
        const Answer name = AccessibleText(button, &IAccessible::get_accName);
        EXPECT_EQ(name.result, S_OK);
        EXPECT_EQ(name.text, c.caption);
        const Answer description = AccessibleText(button, &IAccessible::get_accDescription);
        EXPECT_EQ(description.result, S_OK);
        EXPECT_EQ(description.text, c.description);
    }
    // A slot without a description, and Exit, tell only what the system tells.
    for (const wchar_t* caption : {L"Drivers", L"Exit"}) {
        SCOPED_TRACE(caption);
        HWND button = ButtonCaptioned(menu, caption);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(AccessibleText(button, &IAccessible::get_accName).text, caption);
        EXPECT_EQ(AccessibleText(button, &IAccessible::get_accDescription).text, L"");
    }

    PostMessageW(menu, WM_CLOSE, 0, 0);
    EXPECT_EQ(process.WaitForExit(), 0u);
}

// The added sentence follows the description after one space: "Installs the tools" and the note on
// rights become one text. Each slot has just one of the two settings, so each note is seen by
// itself.
TEST(ScreenReaderTest, ASlotThatOpensAnAddressOrAsksForRightsSaysSoAfterItsDescription) {
    ui::ComApartment apartment;
    harness::Disc disc(L"ScreenReaderStart");
    disc.AddProgram(L"installer.exe");
    disc.WriteFile(L"InstAP.Lum", "[ButtonsCaption]\r\nButton1Caption=Setup\r\nButton2Caption=Web\r\n"
                                  "[ButtonsDescription]\r\nButton1Description=Installs the tools\r\n"
                                  "Button2Description=Our pages\r\n"
                                  "[ButtonsVisible]\r\nButton1Visible=True\r\nButton2Visible=True\r\n"
                                  "[ButtonsRunAs]\r\nButton1RunAs=True\r\n"
                                  "[ButtonsWebAddress]\r\nButton2WebAddress=https://example.com/\r\n");
    // The buttons are only asked about, never pressed, so the test brings up neither an elevation
    // prompt nor a browser.
    harness::Process process = disc.Start(L"installer.exe");
    HWND menu = harness::WaitForMenu(process);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(AccessibleText(ButtonCaptioned(menu, L"Setup"), &IAccessible::get_accDescription).text,
              L"Installs the tools Asks for administrator rights.");
    EXPECT_EQ(AccessibleText(ButtonCaptioned(menu, L"Web"), &IAccessible::get_accDescription).text,
              L"Our pages Opens a web address.");
    PostMessageW(menu, WM_CLOSE, 0, 0);
    EXPECT_EQ(process.WaitForExit(), 0u);
}

} // namespace
