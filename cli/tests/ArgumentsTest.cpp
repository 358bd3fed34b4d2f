// The command line as the commands get it, and every way it can be wrong.
#include "cli/Arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cli::Arguments;
using cli::Assignment;
using cli::Command;
using cli::ParseArguments;
using cli::UsageError;
using Field = Assignment::Field;

TEST(ArgumentsTest, EachCommandTakesItsProjectAndItsOptionsInAnyOrder) {
    // An option that takes a value consumes the next word unseen. So --quiet becomes the title
    // here, and `quiet` stays false.
    Arguments made = ParseArguments({L"new", L"--title", L"--quiet", L"Discs\\Demo"});
    EXPECT_EQ(made.command, Command::New);
    EXPECT_EQ(made.project, L"Discs\\Demo");
    EXPECT_EQ(made.title, L"--quiet") << "the title is the word after --title, whatever it is";
    EXPECT_FALSE(made.quiet);

    // Options may also come before the command. In the form with an equals sign only the first one
    // separates, so --title=A = B gives the title "A = B".
    made = ParseArguments({L"--quiet", L"new", L"Demo", L"--title=A = B"});
    EXPECT_TRUE(made.quiet);
    EXPECT_EQ(made.title, L"A = B");

    const Arguments shown = ParseArguments({L"show", L"--json", L"Demo\\InstAP.Lum"});
    EXPECT_EQ(shown.command, Command::Show);
    EXPECT_TRUE(shown.json);
    EXPECT_EQ(shown.project, L"Demo\\InstAP.Lum");

    const Arguments built = ParseArguments({L"build", L"--", L"--odd name"});
    EXPECT_EQ(built.command, Command::Build);
    EXPECT_EQ(built.project, L"--odd name") << "after -- every argument is a path";
    EXPECT_FALSE(built.quiet);
}

TEST(ArgumentsTest, SetTakesEveryKeyOfTheProjectWithItsValueAsGiven) {
    // Each word is split at its first equals sign and the rest is kept untouched:
    // slot1.caption=a=b gives the value "a=b", the spaces around "spaced" stay, and title= is an
    // assignment of an empty value, not an error.
    const Arguments set =
        ParseArguments({L"set", L"Demo", L"title=", L"logo=art\\logo.bmp", L"slot1.caption=a=b",
                        L"slot8.description=  spaced  ", L"slot3.action=C:\\x.exe", L"slot2.visible=true",
                        L"slot5.visible=false"});
    // Fatal, because the loop below uses the index of each assignment to look into `expected`,
    // which has seven rows.
    ASSERT_EQ(set.assignments.size(), 7u);
    // The rows stand in the order of the command line, which the assignments must keep. Slot is 0
    // for a key of the whole project, such as title or logo, and 1 to 8 for a slot's key.
    const struct {
        Field field;
        int slot;
        const wchar_t* value;
    } expected[] = {{Field::Title, 0, L""},           {Field::Logo, 0, L"art\\logo.bmp"},
                    {Field::Caption, 1, L"a=b"},      {Field::Description, 8, L"  spaced  "},
                    {Field::Action, 3, L"C:\\x.exe"}, {Field::Visible, 2, L"true"},
                    {Field::Visible, 5, L"false"}};
    for (std::size_t i = 0; i < set.assignments.size(); ++i) {
        SCOPED_TRACE(set.assignments[i].key);
        EXPECT_EQ(set.assignments[i].field, expected[i].field);
        EXPECT_EQ(set.assignments[i].slot, expected[i].slot);
        EXPECT_EQ(set.assignments[i].value, expected[i].value);
    }
}

TEST(ArgumentsTest, SetTakesHowASlotStartsAndTheDiscIcon) {
    // The quotes, the percent signs and the equals sign inside the arguments must come through as
    // typed. Slot 7 comes before slot 1, which shows that the assignments are not sorted by slot.
    const Arguments set =
        ParseArguments({L"set", L"Demo", L"slot2.arguments=/S /D=\"%DISC%\"", L"slot2.admin=true",
                        L"slot7.url=https://example.com/", L"slot7.close=false", L"slot1.close=true",
                        L"icon=art\\disc.ico", L"slot8.arguments="});
    const struct {
        Field field;
        int slot;
        const wchar_t* value;
    } expected[] = {{Field::Arguments, 2, L"/S /D=\"%DISC%\""},
                    {Field::Admin, 2, L"true"},
                    {Field::Url, 7, L"https://example.com/"},
                    {Field::Close, 7, L"false"},
                    {Field::Close, 1, L"true"},
                    {Field::Icon, 0, L"art\\disc.ico"},
                    {Field::Arguments, 8, L""}};
    // Guards the indexing below, and follows the table when rows are added.
    ASSERT_EQ(set.assignments.size(), std::size(expected));
    for (std::size_t i = 0; i < set.assignments.size(); ++i) {
        SCOPED_TRACE(set.assignments[i].key);
        EXPECT_EQ(set.assignments[i].field, expected[i].field);
        EXPECT_EQ(set.assignments[i].slot, expected[i].slot);
        EXPECT_EQ(set.assignments[i].value, expected[i].value);
    }
}

TEST(ArgumentsTest, CheckAndImageTakeTheirMediumLabelAndFile) {
    // The medium's word is consumed by --media, so Demo after it is still taken as the project.
    const Arguments checked = ParseArguments({L"check", L"--media", L"dvd-dl", L"Demo"});
    EXPECT_EQ(checked.command, Command::Check);
    EXPECT_EQ(checked.project, L"Demo");
    EXPECT_EQ(checked.media, disc::Medium::DvdDual);
    EXPECT_EQ(ParseArguments({L"check", L"Demo"}).media, std::nullopt) << "then the project's";

    // Of the words that are not options the first is the project and the second the image file,
    // even with an option between them.
    const Arguments image =
        ParseArguments({L"image", L"Demo", L"--label=My Disc", L"out\\d.iso", L"--media=cd"});
    EXPECT_EQ(image.command, Command::Image);
    EXPECT_EQ(image.project, L"Demo");
    EXPECT_EQ(image.image, L"out\\d.iso");
    EXPECT_EQ(image.label, L"My Disc");
    EXPECT_FALSE(image.udf);
    EXPECT_TRUE(ParseArguments({L"image", L"Demo", L"--udf", L"out\\d.iso"}).udf);
    EXPECT_EQ(image.media, disc::Medium::Cd);

    // This switch is spelled yes, while visible, admin and close take true or false. The table of
    // wrong lines below refuses udf=true and slot1.visible=yes accordingly.
    const Arguments udf = ParseArguments({L"set", L"Demo", L"udf=yes"});
    ASSERT_EQ(udf.assignments.size(), 1u);
    EXPECT_EQ(udf.assignments[0].field, Field::Udf);

    // In an assignment the medium stays the word as typed, unlike --media, which gives a
    // disc::Medium. The word is still checked while parsing: media=floppy is refused below.
    const Arguments set = ParseArguments({L"set", L"Demo", L"media=bd"});
    ASSERT_EQ(set.assignments.size(), 1u);
    EXPECT_EQ(set.assignments[0].field, Field::Media);
    EXPECT_EQ(set.assignments[0].value, L"bd");
}

TEST(ArgumentsTest, HelpAndVersionAnswerEvenAnIncompleteLine) {
    EXPECT_TRUE(ParseArguments({L"--help"}).help);
    // Without --help this line would be refused for its missing project. The command is kept all
    // the same, so that the help shown can be that of `set`.
    const Arguments help = ParseArguments({L"set", L"--help"});
    EXPECT_TRUE(help.help);
    EXPECT_EQ(help.command, Command::Set);
    EXPECT_TRUE(ParseArguments({L"--version"}).version);
    EXPECT_NE(cli::HelpText(Command::Set).find(L"slotN.visible"), std::wstring::npos)
        << "set's help lists the keys";
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the help text begins with the usage line.
    EXPECT_EQ(cli::HelpText(Command::Build).rfind(cli::UsageLine(Command::Build), 0), 0u);
}

TEST(ArgumentsTest, ALineThatAsksForNothingWeDoIsAUsageErrorOfItsCommand) {
    // Each row holds a line, the command whose usage the error must carry, and a piece of text its
    // message must contain. The command is None as long as no known one was read. Keys and values
    // are case-sensitive, so Title=x and media=CD are refused, and slot numbers end at 8. A bad
    // key is quoted as the key, a bad value as the value: slot1.visible=yes must name "yes".
    const struct {
        std::vector<std::wstring> line;
        Command usageOf;
        const wchar_t* names;
    } cases[] = {
        {{}, Command::None, L"no command"},
        {{L"make", L"Demo"}, Command::None, L"\"make\""},
        {{L"--verbose"}, Command::None, L"--verbose"},
        {{L"show"}, Command::Show, L"no project"},
        {{L"new"}, Command::New, L"no folder"},
        {{L"show", L""}, Command::Show, L"empty"},
        {{L"show", L"Demo", L"Other"}, Command::Show, L"\"Other\""},
        {{L"build", L"Demo", L"--json"}, Command::Build, L"--json"},
        {{L"show", L"Demo", L"--title", L"x"}, Command::Show, L"--title"},
        {{L"new", L"Demo", L"--title"}, Command::New, L"--title"},
        {{L"set", L"Demo"}, Command::Set, L"KEY=VALUE"},
        {{L"set", L"Demo", L"title"}, Command::Set, L"\"title\""},
        {{L"set", L"Demo", L"Title=x"}, Command::Set, L"\"Title\""},
        {{L"set", L"Demo", L"slot9.caption=x"}, Command::Set, L"\"slot9.caption\""},
        {{L"set", L"Demo", L"slot0.caption=x"}, Command::Set, L"\"slot0.caption\""},
        {{L"set", L"Demo", L"slot1.colour=red"}, Command::Set, L"\"slot1.colour\""},
        {{L"set", L"Demo", L"slot1.=x"}, Command::Set, L"\"slot1.\""},
        {{L"set", L"Demo", L"slot12.caption=x"}, Command::Set, L"\"slot12.caption\""},
        {{L"set", L"Demo", L"slot1.visible=yes"}, Command::Set, L"\"yes\""},
        {{L"set", L"Demo", L"udf=true"}, Command::Set, L"\"true\""},
        {{L"set", L"Demo", L"slot1.visible=True"}, Command::Set, L"\"True\""},
        {{L"set", L"Demo", L"slot1.admin=yes"}, Command::Set, L"\"yes\""},
        {{L"set", L"Demo", L"slot1.close=1"}, Command::Set, L"\"1\""},
        {{L"set", L"Demo", L"slot9.url=https://x"}, Command::Set, L"\"slot9.url\""},
        {{L"show", L"Demo", L"--bogus"}, Command::Show, L"--bogus"},
        {{L"set", L"Demo", L"media=floppy"}, Command::Set, L"\"floppy\""},
        {{L"set", L"Demo", L"media=CD"}, Command::Set, L"\"CD\""},
        {{L"check", L"Demo", L"--media", L"hd"}, Command::Check, L"\"hd\""},
        {{L"check", L"Demo", L"--media"}, Command::Check, L"--media"},
        {{L"build", L"Demo", L"--media", L"cd"}, Command::Build, L"--media"},
        {{L"check", L"Demo", L"--label", L"x"}, Command::Check, L"--label"},
        {{L"check", L"Demo", L"--udf"}, Command::Check, L"--udf"},
        {{L"image", L"Demo"}, Command::Image, L"no image file"},
        {{L"image", L"Demo", L""}, Command::Image, L"no image file"},
        {{L"image", L"Demo", L"a.iso", L"b.iso"}, Command::Image, L"\"b.iso\""},
        {{L"image", L"Demo", L"a.iso", L"--label"}, Command::Image, L"--label"},
    };
    for (const auto& usage : cases) {
        // The brackets keep empty arguments visible in a failure's trace: `show` with an empty
        // project reads [show][].
        std::wstring line;
        for (const std::wstring& argument : usage.line) {
            line += L"[" + argument + L"]";
        }
        SCOPED_TRACE(line);
        // Caught by hand instead of with EXPECT_THROW, because the error's command and text are
        // checked too.
        try {
            ParseArguments(usage.line);
            // Not fatal, so the remaining rows still run when one line is wrongly accepted.
            ADD_FAILURE() << "taken as a command";
        } catch (const UsageError& error) {
            EXPECT_EQ(error.For(), usage.usageOf);
            // Only the named piece is looked for, so the wording around it can change without
            // breaking the test.
            EXPECT_NE(error.Text().find(usage.names), std::wstring::npos) << error.Text();
        }
    }
}

} // namespace
