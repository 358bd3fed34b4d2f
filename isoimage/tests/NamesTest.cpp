/*
 * Compares short names, volume labels and Joliet name checks with fixed expectations. The
 * ShortNames tests go from single names, where only the mapping counts, to small groups whose
 * short forms meet, and then to 1500 names checked for uniqueness, length and independence from
 * order. The label and Joliet tests centre on lengths counted in UTF-16 units and on surrogates
 * with and without their partners.
 */
#include "isoimage/Names.h"
#include "isoimage/Limits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using namespace isoimage;

// The tests match results to names by position, so they rely on ShortNames answering in the order
// of its input.
std::vector<std::string> Shortened(const std::vector<NameToShorten>& names) {
    std::vector<std::string> texts;
    for (const ShortName& name : ShortNames(names))
        texts.push_back(name.Text());
    return texts;
}

TEST(ShortNames, MapsEachNameToALegalOne) {
    struct Case {
        std::u16string name;
        bool folder;
        std::string expected;
    };
    const Case cases[] = {
        {u"Autorun.inf", false, "AUTORUN.INF"},
        {u"setup.exe", false, "SETUP.EXE"},
        {u"installer.exe", false, "INSTALLE.EXE"},
        {u"Read me.html", false, "READ_ME.HTM"},
        {u"\u05D4\u05EA\u05E7\u05E0\u05D4.exe", false, "_.EXE"},    // Hebrew stem
        {u"\u05D1\u05D3\u05D9\u05E7\u05D4 1.txt", false, "_1.TXT"}, // one underscore for the run
        {u"archive.tar.gz", false, "ARCHIVE_.GZ"},
        {u"noext", false, "NOEXT"},
        {u".profile", false, "_PROFILE"},
        {u"trailing.", false, "TRAILING"},
        {u"v1.2", true, "V1_2"}, // folders have no extension
        {u"Inst01", true, "INST01"},
        {u"\U0001F600", true, "_"}, // a surrogate pair
        {u"a__b", false, "A__B"},   // underscores of the name stay
    };
    // Each name is shortened alone, so nothing can meet it and no number appears.
    for (const Case& c : cases)
        EXPECT_EQ(Shortened({{c.name, c.folder}}), std::vector<std::string>{c.expected}) << c.expected;
}

// In the first group autorun-inf is cut to AUTORUN_, which the third name already holds as a legal
// name, so the number replaces the last character: AUTORUN1. A shorter stem has room and gets the
// number appended, as in README1 and DATA1.
TEST(ShortNames, NumbersNamesThatMeetAndKeepsLegalOnesWhole) {
    // AUTORUN.INF keeps its name although a mapped name before it would have met it.
    EXPECT_EQ(Shortened({{u"autorun-inf.inf", false}, {u"Autorun.inf", false}, {u"AUTORUN_.INF", false}}),
              (std::vector<std::string>{"AUTORUN1.INF", "AUTORUN.INF", "AUTORUN_.INF"}));
    // Letter case alone: the first in name order keeps it.
    EXPECT_EQ(Shortened({{u"readme.txt", false}, {u"README.TXT", false}}),
              (std::vector<std::string>{"README1.TXT", "README.TXT"}));
    // A file without an extension and a folder of the same name.
    EXPECT_EQ(Shortened({{u"data", true}, {u"Data", false}}), (std::vector<std::string>{"DATA1", "DATA"}));
    // The first keeps the cut stem; the number replaces the end of the next one.
    EXPECT_EQ(Shortened({{u"Installation guide.pdf", false}, {u"Installation notes.pdf", false}}),
              (std::vector<std::string>{"INSTALLA.PDF", "INSTALL1.PDF"}));
}

TEST(ShortNames, ManyNamesThatMeetStayUniqueWhateverTheirOrder) {
    std::vector<std::u16string> texts;
    // The Hebrew run becomes one underscore and the extension is cut to TXT, so the 1500 distinct
    // names want just 26 short forms, _A.TXT to _Z.TXT, with 57 or 58 names after each.
    for (int i = 0; i < 1500; ++i)
        texts.push_back(u"\u05E7\u05D5\u05D1\u05E5 " +
                        std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u".txt" +
                        std::u16string(static_cast<std::size_t>(i / 26), u'x'));
    std::vector<NameToShorten> names;
    for (const auto& text : texts)
        names.push_back({text, false});
    const std::vector<std::string> forward = Shortened(names);
    std::set<std::string> unique(forward.begin(), forward.end());
    EXPECT_EQ(unique.size(), forward.size());
    for (const std::string& name : forward) {
        // A name without a dot fails here too, since npos is far above 8.
        const std::size_t dot = name.find('.');
        EXPECT_LE(dot, 8u) << name;
        EXPECT_LE(name.size() - dot - 1, 3u) << name;
    }
    // Reversing both the input and the result lines the names up again, so each must get the same
    // short name in either order.
    std::reverse(names.begin(), names.end());
    std::vector<std::string> backward = Shortened(names);
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, forward);
}

TEST(VolumeLabels, AreShortenedAndMadeLegal) {
    struct Case {
        std::u16string title;
        std::string primary;
        std::u16string joliet;
    };
    // The primary label holds up to 32 characters and the Joliet one 16 units. In the primary
    // label a run of illegal characters becomes one underscore, dropped at either end, and DISC
    // stands in when nothing is left; the Joliet label replaces each character by itself.
    const Case cases[] = {
        {u"Utilities Disc", "UTILITIES_DISC", u"Utilities Disc"},
        {u"\u05EA\u05E7\u05DC\u05D9\u05D8\u05D5\u05E8 \u05D4\u05EA\u05E7\u05E0\u05D5\u05EA", "DISC",
         u"\u05EA\u05E7\u05DC\u05D9\u05D8\u05D5\u05E8 \u05D4\u05EA\u05E7\u05E0\u05D5\u05EA"},
        {u"\u05D3\u05D9\u05E1\u05E7 2026", "2026", u"\u05D3\u05D9\u05E1\u05E7 2026"},
        {u"", "DISC", u"DISC"},
        {u"  ", "DISC", u"DISC"},
        {u"A title that is much longer than any label can be", "A_TITLE_THAT_IS_MUCH_LONGER_THAN",
         u"A title that is"},
        {u"Tools: a/b?", "TOOLS_A_B", u"Tools_ a_b_"},
        {u"123456789012345\U0001F600", "123456789012345", u"123456789012345"}, // the pair is not cut
        {u"12345678901234\U0001F600", "12345678901234", u"12345678901234\U0001F600"},
        // A surrogate without its partner, alone, before a letter or last: no reader takes it.
        {std::u16string(u"A") + char16_t(0xD800) + u"B", "A_B", u"A_B"},
        {std::u16string(u"A") + char16_t(0xDC00) + u"B", "A_B", u"A_B"},
        {std::u16string(u"AB") + char16_t(0xD83D), "AB", u"AB_"},
    };
    for (const Case& c : cases) {
        const VolumeLabels labels = LabelsFor(c.title);
        EXPECT_EQ(labels.primary, c.primary);
        EXPECT_EQ(labels.joliet, c.joliet) << c.primary;
    }
}

TEST(JolietNames, AreCheckedAgainstTheLimits) {
    EXPECT_EQ(CheckJolietName(std::u16string(64, u'\u05D0')).problem, NameProblem::None);
    EXPECT_EQ(CheckJolietName(std::u16string(65, u'a')).problem, NameProblem::TooLong);
    // The pair counts as two units, so 31 + 2 + 31 is exactly 64.
    EXPECT_EQ(CheckJolietName(std::u16string(31, u'a') + u"\U0001F600" + std::u16string(31, u'b')).problem,
              NameProblem::None);
    for (char16_t c : std::u16string(u"*/:;?\\\x01\x1F")) {
        const NameCheck check = CheckJolietName(u"a" + std::u16string(1, c) + u"b");
        EXPECT_EQ(check.problem, NameProblem::ForbiddenCharacter);
        EXPECT_EQ(check.character, c);
    }
    EXPECT_EQ(CheckJolietName(u"").problem, NameProblem::Empty);
    EXPECT_EQ(CheckJolietName(u"..").problem, NameProblem::DotName);
    EXPECT_EQ(CheckJolietName(u"a<b>|\"").problem, NameProblem::None);
    // A surrogate without its partner, alone, first, last or twice the same half.
    const char16_t high = 0xD83D, low = 0xDE00;
    // In the fourth name the last two units form a proper pair and only the first is alone; in the
    // fifth both halves are there but in the wrong order.
    for (const std::u16string& name :
         {std::u16string{high}, std::u16string{low, u'a'}, std::u16string{u'a', high},
          std::u16string{high, high, low}, std::u16string{low, high}}) {
        const NameCheck check = CheckJolietName(name);
        EXPECT_EQ(check.problem, NameProblem::LoneSurrogate) << name.size();
        EXPECT_TRUE(check.character == high || check.character == low);
    }
}

TEST(JolietNames, BeyondTheBasicPlaneAreThoseWithPairs) {
    EXPECT_TRUE(BeyondBasicPlane(u"\U0001F4BF disc"));
    // U+FFFD lies above the surrogate range but still in the basic plane, so a plain test for
    // large values would fail here.
    EXPECT_FALSE(BeyondBasicPlane(u"\u05D3\u05D9\u05E1\u05E7 \uFFFD"));
}

} // namespace
