// Every script through the real files: typed into the editor, saved, built, opened again, and shown by
// the runtime's window over the built disc, whose button opens the slot's file under a folder of any name.
#include "maker/tests/MakerFixture.h"

#include "runtime/main.h"
#include "ui/FlatButton.h"
#include "ui/Label.h"
#include "ui/tests/Pointer.h"
#include "ui/tests/Printers.h"
#include "ui/tests/RecordingStarter.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using maker_test::MakerTest;

using testwindow::RecordingStarter;

struct Language {
    const char* name;
    std::wstring text;
    bool windows1255; // the code page holds it: the file keeps today's bytes
};

void PrintTo(const Language& c, std::ostream* out) {
    *out << c.name;
}

std::vector<Language> Languages() {
    return {
        {"French", L"Caf\u00E9 cr\u00E8me \u00E0 l'\u00E9cole", false},
        {"German", L"M\u00FCller Stra\u00DFe \u00C4rger", false},
        {"Russian", L"\u0423\u0441\u0442\u0430\u043D\u043E\u0432\u043A\u0430", false},
        {"Greek", L"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC", false},
        {"Arabic", L"\u0627\u0644\u0639\u0631\u0628\u064A\u0629", false},
        {"Chinese", L"\u5B89\u88C5", false},
        {"Emoji", L"Go \U0001F600 now", false},
        {"HebrewAndRussian", L"\u05E9\u05DC\u05D5\u05DD \u041C\u0438\u0440", false},
        {"Hebrew", L"\u05D4\u05EA\u05E7\u05E0\u05D4 \u20AA", true},
    };
}

std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

class LanguageTest : public MakerTest, public ::testing::WithParamInterface<Language> {
protected:
    LanguageTest() {
        folder.WriteFile(L"installer.exe", "MZ installer");
        folder.WriteFile(L"Autorun.inf", "[autorun]\r\n");
    }
};

TEST_P(LanguageTest, IsSavedBuiltOpenedAndShownOnTheDisc) {
    const std::wstring& text = GetParam().text;
    // Under C:\Users\José\ (or a Hebrew name, which the code page holds) and a folder in the script itself.
    const std::wstring user = GetParam().windows1255 ? L"\u05D9\u05D5\u05E1\u05D9" : L"Jos\u00E9";
    const std::wstring sources = L"Users\\" + user + L"\\" + text + L"\\";
    const std::wstring action = folder.PathOf(sources + L"Setup\\" + text + L".txt");
    const std::wstring logo = folder.PathOf(sources + text + L".bmp");
    folder.WriteFile(sources + L"Setup\\" + text + L".txt", "x");
    folder.WriteBitmap(sources + text + L".bmp", 8, 8, [](int, int) { return RGB(0, 160, 64); });

    NewProject(L"Disc");
    Editor().TitleEdit().SetText(text);
    dialogs.modalScripts.push_back([&](ui::Form& options) {
        options.Get<ui::Edit>(L"DemoFileEdit").SetText(logo);
        options.Get<ui::PushButton>(L"BitBtn2").Click();
    });
    Command(L"Options1");
    FillSlot(1, text, text + L" 1", action, true);
    Editor().Get<ui::PushButton>(L"Button10").Click(); // Build, which saves first

    EXPECT_TRUE(dialogs.messages.empty()) << "no refusal and no error box";
    EXPECT_EQ(LogLines().back(), L" # Done.");
    const std::string saved = ReadBytes(L"Disc\\InstAP.Lum");
    EXPECT_EQ(saved.starts_with("\xFF\xFE"), !GetParam().windows1255);
    EXPECT_TRUE(Exists(L"Disc\\Inst01\\" + text + L".txt"));
    EXPECT_TRUE(Exists(L"Disc\\InstDemo\\" + text + L".bmp"));

    // Open in a fresh maker gives back every field, and a save of it the same bytes.
    RestartProgram();
    OpenProject(folder.PathOf(L"Disc\\InstAP.Lum"));
    EXPECT_EQ(Editor().TitleEdit().Text(), text);
    EXPECT_EQ(Editor().SlotCaptionEdit(1).Text(), text);
    EXPECT_EQ(Editor().SlotDescriptionEdit(1).Text(), text + L" 1");
    EXPECT_EQ(Editor().SlotAction(1), action);
    EXPECT_EQ(Editor().LogoFile, logo);
    Editor().Get<ui::PushButton>(L"Button11").Click();
    EXPECT_EQ(ReadBytes(L"Disc\\InstAP.Lum"), saved);

    // The disc's own window: the texts its windows hold, the logo, the description under the pointer,
    // and the file a click opens.
    RecordingStarter starter;
    pointer::MoveTo({1, 1});
    TMainForm disc(folder.PathOf(L"Disc\\"), folder.PathOf(L"Disc\\"), starter, nullptr);
    disc.ShowMaximized();
    pointer::PumpFor(100ms);
    EXPECT_EQ(WindowText(disc.TitleLabel().Handle()), text);
    EXPECT_EQ(WindowText(disc.SlotButton(1).Handle()), text);
    EXPECT_TRUE(IsWindowVisible(disc.SlotButton(1).Handle()));
    EXPECT_FALSE(disc.LogoImage().CurrentPicture().Empty());
    ASSERT_TRUE(pointer::MoveTo(pointer::CentreOf(disc.SlotButton(1).Handle())));
    EXPECT_TRUE(pointer::PumpUntil([&] { return WindowText(disc.DesLabel().Handle()) == text + L" 1"; }));
    ASSERT_TRUE(pointer::ClickAt(pointer::CentreOf(disc.SlotButton(1).Handle())));
    pointer::PumpFor(50ms);
    ASSERT_EQ(starter.requests.size(), 1u);
    EXPECT_EQ(starter.requests[0].file, folder.PathOf(L"Disc\\Inst01\\" + text + L".txt"));
    EXPECT_TRUE(dialogs.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, LanguageTest, ::testing::ValuesIn(Languages()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
