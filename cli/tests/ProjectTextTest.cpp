// What show prints: the KEY=VALUE lines and the JSON object, whose strings stay valid whatever they hold.
#include "cli/ProjectText.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Only the first and the last slot are filled, so the tests see both ends of the list and the
// defaults between them. The arrays count from 0: slots[0] and starts[0] together are slot 1, and
// index 7 is slot 8.
menufile::Menu SampleMenu() {
    menufile::Menu menu;
    menu.title = L"Disc \u05E9\u05DC\u05D5\u05DD";
    menu.logoPath = L"C:\\Art\\Logo.bmp";
    menu.slots[0] = {.caption = L"Setup",
                     .description = L"Say \"hi\"",
                     .actionPath = L"C:\\App\\setup.exe",
                     .actionOnDisc = L"",
                     .visible = true};
    menu.slots[7].caption = L"Last";
    menu.starts[0] = {
        .arguments = L"/S /D=\"%DISC%\"", .runAsAdministrator = true, .webAddress = L"", .closeMenu = true};
    menu.starts[7].webAddress = L"https://example.com/?a=1&b=\"2\"";
    menu.discIconPath = L"C:\\Art\\Disc.ico";
    return menu;
}

TEST(ProjectTextTest, JsonStringsEscapeWhatJsonRequiresAndKeepTheRest) {
    // Quotes, backslashes and characters below 0x20 must be escaped: tab, line feed and carriage
    // return in their short forms, the others as four hex digits. The slash, 0x7f, Hebrew and a
    // whole surrogate pair stay as they are. Half a pair is escaped, since it has no valid
    // encoding by itself. The strings with a given length or count keep a null character from
    // ending the text early.
    const struct {
        std::wstring text;
        std::wstring json;
    } cases[] = {
        {L"", L"\"\""},
        {L"plain", L"\"plain\""},
        {L"C:\\Apps\\x.exe", L"\"C:\\\\Apps\\\\x.exe\""},
        {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
        {L"a\tb\nc\rd", L"\"a\\tb\\nc\\rd\""},
        {std::wstring(L"\x01\x1f", 2), L"\"\\u0001\\u001f\""},
        {std::wstring(1, L'\0'), L"\"\\u0000\""},
        {L"/ \x7f \u05E9 \u20AC", L"\"/ \x7f \u05E9 \u20AC\""},
        {L"\U0001F600", L"\"\U0001F600\""},
        {std::wstring(1, wchar_t(0xD800)) + L"x", L"\"\\ud800x\""},
        {L"x" + std::wstring(1, wchar_t(0xDC00)), L"\"x\\udc00\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cli::JsonString(c.text), c.json);
    }
}

TEST(ProjectTextTest, TheJsonObjectHoldsTheTitleTheLogoAndEightSlots) {
    const std::wstring json = cli::MenuJson(SampleMenu());
    // Matching at position 0 pins the start of the output exactly: the order of the keys, the
    // indentation and one slot to a line.
    EXPECT_EQ(
        json.rfind(
            L"{\n  \"title\": \"Disc \u05E9\u05DC\u05D5\u05DD\",\n  \"logo\": \"C:\\\\Art\\\\Logo.bmp\",\n  "
            L"\"icon\": \"C:\\\\Art\\\\Disc.ico\",\n  "
            L"\"slots\": [\n    {\"caption\": \"Setup\", \"description\": \"Say \\\"hi\\\"\", "
            L"\"action\": \"C:\\\\App\\\\setup.exe\", \"visible\": true, \"arguments\": \"/S "
            L"/D=\\\"%DISC%\\\"\", "
            L"\"admin\": true, \"url\": \"\", \"close\": true},\n",
            0),
        0u)
        << json;
    // The last slot has no comma after it, since JSON allows none before the closing bracket.
    EXPECT_NE(json.find(L"{\"caption\": \"Last\", \"description\": \"\", \"action\": \"\", \"visible\": "
                        L"false, \"arguments\": \"\", \"admin\": false, "
                        L"\"url\": \"https://example.com/?a=1&b=\\\"2\\\"\", \"close\": false}\n  ]\n}\n"),
              std::wstring::npos)
        << json;
    std::size_t objects = 0;
    // Each search starts one past the last hit, so that every slot object is counted once,
    // including the unfilled ones.
    for (std::size_t at = json.find(L"{\"caption\""); at != std::wstring::npos;
         at = json.find(L"{\"caption\"", at + 1)) {
        ++objects;
    }
    EXPECT_EQ(objects, 8u);
}

TEST(ProjectTextTest, TheLinesUseTheKeysOfSet) {
    const std::wstring lines = cli::MenuLines(SampleMenu());
    // Values stand here unescaped, with single backslashes and bare quotes, unlike in the JSON.
    // Empty values still get their line, as slot1.url= shows.
    EXPECT_EQ(
        lines.rfind(L"title=Disc \u05E9\u05DC\u05D5\u05DD\nlogo=C:\\Art\\Logo.bmp\nicon=C:\\Art\\Disc.ico\n"
                    L"slot1.caption=Setup\n"
                    L"slot1.description=Say \"hi\"\nslot1.action=C:\\App\\setup.exe\nslot1.visible=true\n"
                    L"slot1.arguments=/S /D=\"%DISC%\"\nslot1.admin=true\nslot1.url=\nslot1.close=true\n"
                    L"slot2.caption=\n",
                    0),
        0u);
    // The leading line break ties the match to the start of a line.
    EXPECT_NE(lines.find(L"\nslot8.caption=Last\nslot8.description=\nslot8.action=\nslot8.visible=false\n"
                         L"slot8.arguments=\nslot8.admin=false\nslot8.url=https://example.com/?a=1&b=\"2\"\n"
                         L"slot8.close=false\n"),
              std::wstring::npos);
    // Three lines for title, logo and icon, then eight keys for each of eight slots: 3 + 64 = 67.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), L'\n'), 3 + 8 * 8);
}

} // namespace
