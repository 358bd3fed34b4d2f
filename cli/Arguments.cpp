/*
 * Turns the words of the command line into one Arguments value and holds the usage and help texts.
 * ParseArguments goes over the words once, picking out options and taking the first other word as
 * the command; it then checks that the options fit that command, and last reads the project, image
 * path or assignments from the remaining words. Misuse is thrown as a UsageError carrying a
 * command, so no half-filled result is returned. UsageLine and HelpText draw on the same command
 * table that names are looked up in.
 */
#include "cli/Arguments.h"

#include "menufile/MenuFile.h"

#include <array>

namespace cli {
namespace {

// One row of the command table. The views point at string literals, which live as long as the
// program, so a row owns nothing.
struct CommandInfo {
    Command command;
    std::wstring_view name;
    std::wstring_view usage;
    std::wstring_view help;
};

// HelpText adds this to the help of set alone. ParseAssignment decides which keys are accepted, so
// a key added there has to be written here and in that function's unknown-key message too.
constexpr std::wstring_view kKeysHelp =
    L"Keys:\n"
    L"  title               the menu's title\n"
    L"  logo                the logo picture (a path; empty for none)\n"
    L"  slotN.caption       the caption of slot N, N from 1 to 8\n"
    L"  slotN.description   the text shown while the pointer is over the slot\n"
    L"  slotN.action        the file the slot starts (a path; empty for none); the build copies\n"
    L"                      the folder that holds it\n"
    L"  slotN.visible       true or false; a slot without a caption is never shown\n"
    L"  slotN.arguments     the command line passed to the slot's file; %DISC% stands for the\n"
    L"                      disc's root folder (no trailing backslash)\n"
    L"  slotN.admin         true or false: the file starts with administrator rights\n"
    L"  slotN.url           a web address (https://, http:// or mailto:) the slot opens instead of\n"
    L"                      a file; nothing is copied for it\n"
    L"  slotN.close         true or false: the menu closes once the slot has started\n"
    L"  icon                the disc's icon in Explorer (an .ico path; empty: installer.exe's)\n"
    L"  media               the medium the check measures the disc against: cd, dvd (the default),\n"
    L"                      dvd-dl or bd; kept in Trellis.Disc beside the menu file\n"
    L"  udf                 yes or no: whether the image carries a UDF tree even when no file of\n"
    L"                      4 GiB or more needs one; kept in Trellis.Disc\n";

// Wording for messages only; disc::MediumNamed decides what is accepted, so the two have to agree.
constexpr std::wstring_view kMediaNames = L"cd, dvd, dvd-dl or bd";

// Serves name lookup, usage lines and help alike; kGeneralHelp lists the commands again and has to
// follow a change here. Command::None has no row, which is how InfoOf tells that there is no
// command.
constexpr std::array kCommands{
    CommandInfo{Command::New, L"new", L"usage: trellis-cli new <folder> [--title TEXT] [--quiet]",
                L"Makes the folder (one level) and writes an empty project's menu file, InstAP.Lum, in it.\n"
                L"Fails when a menu file is already there.\n\n"
                L"  --title TEXT   the menu's title\n"},
    CommandInfo{Command::Show, L"show", L"usage: trellis-cli show <project> [--json]",
                L"Prints the project's title, logo and the eight slots, one KEY=VALUE a line with the keys\n"
                L"of set. With --json, one JSON object: title, logo and slots (8 objects with caption,\n"
                L"description, action and visible).\n"},
    CommandInfo{Command::Set, L"set", L"usage: trellis-cli set <project> KEY=VALUE... [--quiet]",
                L"Changes the values and writes the menu file as the editor's Save does. When any value\n"
                L"cannot be stored, nothing changes. Paths are taken relative to the current folder.\n\n"},
    CommandInfo{
        Command::Build, L"build", L"usage: trellis-cli build <project> [--quiet]",
        L"Saves the project and assembles its disc folder as the editor's Build does, with\n"
        L"installer.exe, Autorun.inf and Wiz taken from the folder trellis-cli.exe is in, and prints\n"
        L"the build's log. Ctrl+C stops it between two files; the slot being copied is removed.\n"
        L"Checks the disc first, as check does against the project's medium, and copies nothing\n"
        L"when the check finds an error. Exit code 1 when the log reports an error (what the check\n"
        L"finds, a missing program file, a file not copied).\n"},
    CommandInfo{
        Command::Check, L"check", L"usage: trellis-cli check <project> [--media cd|dvd|dvd-dl|bd] [--quiet]",
        L"Checks what a build would put on the disc: the slots' files and captions, the logo, every\n"
        L"name, depth, path and file size against what a disc image holds, and the whole against the\n"
        L"medium (--media, else the project's, else dvd). Prints an error or warning line for each\n"
        L"finding; exit code 1 when there is an error.\n"},
    CommandInfo{
        Command::Image, L"image",
        L"usage: trellis-cli image <project> <file.iso> [--label TEXT] [--media cd|dvd|dvd-dl|bd] "
        L"[--udf] [--quiet]",
        L"Saves, checks and builds the project as build does (the check against --media, else the\n"
        L"project's medium), then writes an ISO 9660 image with a Joliet tree of the disc folder to\n"
        L"<file.iso>, replacing it only once the image is whole. Ctrl+C stops it and leaves no\n"
        L"partial image.\n\n"
        L"  --label TEXT   the volume label; without it, made from the menu's title\n"
        L"  --udf          a UDF tree beside ISO 9660 and Joliet, over the same file data; the image\n"
        L"                 carries one anyway when the project asks ([Disc] Udf=yes in Trellis.Disc)\n"
        L"                 or a file is 4 GiB or larger\n"},
};

constexpr std::wstring_view kGeneralUsage =
    L"usage: trellis-cli <command> [<arguments>] [--quiet] | --help | --version";

constexpr std::wstring_view kGeneralHelp =
    L"Makes, shows, changes and builds Trellis projects from a script. A project is a project folder\n"
    L"or its menu file (InstAP.Lum), absolute or relative to the current folder.\n\n"
    L"Commands:\n"
    L"  new <folder> [--title TEXT]   makes the folder and an empty project in it\n"
    L"  show <project> [--json]       prints the title, the logo and the eight slots\n"
    L"  set <project> KEY=VALUE...    changes values and saves the menu file\n"
    L"  build <project>               saves the project and assembles its disc folder\n"
    L"  check <project>               checks what the disc would hold, and its size\n"
    L"  image <project> <file.iso>    builds the disc and writes its ISO image\n\n"
    L"Options:\n"
    L"  --help       this text; with a command, the command's own\n"
    L"  --version    the program's version\n"
    L"  --quiet      no log lines and no progress, only errors\n\n"
    L"Exit codes: 0 done, 1 failed (the reason on standard error), 2 a usage error.\n";

// Returns a pointer into the static table, so it stays valid, or nullptr for a value without a
// row, such as Command::None; callers have to test for that.
const CommandInfo* InfoOf(Command command) {
    for (const CommandInfo& info : kCommands) {
        if (info.command == command) {
            return &info;
        }
    }
    return nullptr;
}

// The match is exact and case-sensitive: build is found, Build is not. The error carries
// Command::None because no command has been recognized.
Command CommandNamed(const std::wstring& name) {
    for (const CommandInfo& info : kCommands) {
        if (info.name == name) {
            return info.command;
        }
    }
    throw UsageError(L"unknown command \"" + name + L"\"", Command::None);
}

std::wstring Quoted(std::wstring_view text) {
    return L"\"" + std::wstring(text) + L"\"";
}

// Splits at the first equals sign, so the value may hold more of them: slot2.arguments=/mode=full
// gives the key slot2.arguments and the value /mode=full. Values from a fixed set are checked
// here; texts and paths are taken as typed, the empty one included.
Assignment ParseAssignment(const std::wstring& text) {
    const std::size_t equals = text.find(L'=');
    if (equals == std::wstring::npos) {
        throw UsageError(Quoted(text) + L" is not KEY=VALUE", Command::Set);
    }
    Assignment assignment;
    assignment.key = text.substr(0, equals);
    assignment.value = text.substr(equals + 1);
    const std::wstring_view key = assignment.key;
    using Field = Assignment::Field;
    if (key == L"title") {
        assignment.field = Field::Title;
        return assignment;
    }
    if (key == L"logo") {
        assignment.field = Field::Logo;
        return assignment;
    }
    if (key == L"icon") {
        assignment.field = Field::Icon;
        return assignment;
    }
    if (key == L"media") {
        assignment.field = Field::Media;
        if (!disc::MediumNamed(assignment.value)) {
            throw UsageError(L"media takes " + std::wstring(kMediaNames) + L", not " +
                                 Quoted(assignment.value),
                             Command::Set);
        }
        return assignment;
    }
    if (key == L"udf") {
        assignment.field = Field::Udf;
        if (assignment.value != L"yes" && assignment.value != L"no") {
            throw UsageError(L"udf takes yes or no, not " + Quoted(assignment.value), Command::Set);
        }
        return assignment;
    }
    constexpr std::array<std::pair<std::wstring_view, Field>, 8> kSlotFields{
        {{L"caption", Field::Caption},
         {L"description", Field::Description},
         {L"action", Field::Action},
         {L"visible", Field::Visible},
         {L"arguments", Field::Arguments},
         {L"admin", Field::Admin},
         {L"url", Field::Url},
         {L"close", Field::Close}}};
    // The fields that take true or false; a new one has to be listed here to have its value
    // checked.
    const auto isFlag = [](Field field) {
        return field == Field::Visible || field == Field::Admin || field == Field::Close;
    };
    // The prefix slotN. is six characters, so a length above 6 leaves at least one for the field
    // name and makes key[4] and key[5] valid to read. With 8 slots the digit must be below '9'.
    // slot10.url fails because key[5] is 0 and not a dot.
    const bool slotKey = key.size() > 6 && key.starts_with(L"slot") && key[4] >= L'1' &&
                         key[4] < L'1' + menufile::kSlotCount && key[5] == L'.';
    if (slotKey) {
        for (const auto& [name, field] : kSlotFields) {
            if (key.substr(6) == name) {
                assignment.field = field;
                // Slots count from 1 here, as in the key: slot3.url stores 3.
                assignment.slot = key[4] - L'0';
                if (isFlag(field) && assignment.value != L"true" && assignment.value != L"false") {
                    throw UsageError(assignment.key + L" takes true or false, not " +
                                         Quoted(assignment.value),
                                     Command::Set);
                }
                return assignment;
            }
        }
    }
    // Reached by an unknown plain key, by a slot number out of range such as slot9.url, and by a
    // known slot with an unknown field such as slot1.color, since the loop above then ends without
    // a match.
    throw UsageError(L"unknown key " + Quoted(key) +
                         L"; the keys are title, logo, icon and slotN.caption, slotN.description, "
                         L"slotN.action, slotN.visible, slotN.arguments, slotN.admin, slotN.url, slotN.close "
                         L"with N from 1 to 8, media and udf",
                     Command::Set);
}

} // namespace

Arguments ParseArguments(const std::vector<std::wstring>& arguments) {
    Arguments result;
    std::vector<std::wstring> positional;
    // Set by a bare --, after which words that start with two dashes are taken as plain ones, so
    // that a folder named --data can be given.
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring& argument = arguments[i];
        // It takes two dashes to make an option; -x counts as a plain word. The first plain word
        // is the command wherever it stands, so options may come before it.
        if (optionsEnded || !argument.starts_with(L"--")) {
            if (result.command == Command::None) {
                result.command = CommandNamed(argument);
            } else {
                positional.push_back(argument);
            }
        } else if (argument == L"--") {
            optionsEnded = true;
        } else if (argument == L"--help") {
            result.help = true;
        } else if (argument == L"--version") {
            result.version = true;
        } else if (argument == L"--quiet") {
            result.quiet = true;
        } else if (argument == L"--json") {
            result.json = true;
        } else if (argument == L"--udf") {
            result.udf = true;
        } else if (argument == L"--title") {
            // The next word is the value whatever it looks like: --title --quiet sets the title to
            // --quiet. Stepping i past it keeps it from being read as an option too.
            if (i + 1 == arguments.size()) {
                throw UsageError(L"--title needs a text", Command::New);
            }
            result.title = arguments[++i];
        } else if (argument.starts_with(L"--title=")) {
            // The prefix --title= is 8 characters, as are --label= and --media= below. With
            // nothing after it the title is given but empty, which is not the same as absent.
            result.title = argument.substr(8);
        } else if (argument == L"--label" || argument.starts_with(L"--label=")) {
            if (argument == L"--label" && i + 1 == arguments.size()) {
                throw UsageError(L"--label needs a text", Command::Image);
            }
            result.label = argument == L"--label" ? arguments[++i] : argument.substr(8);
        } else if (argument == L"--media" || argument.starts_with(L"--media=")) {
            if (argument == L"--media" && i + 1 == arguments.size()) {
                // result.command may still be None here, when --media comes before the command;
                // --title and --label name their one command instead.
                throw UsageError(L"--media needs " + std::wstring(kMediaNames), result.command);
            }
            const std::wstring name = argument == L"--media" ? arguments[++i] : argument.substr(8);
            result.media = disc::MediumNamed(name);
            if (!result.media) {
                throw UsageError(L"--media takes " + std::wstring(kMediaNames) + L", not " + Quoted(name),
                                 result.command);
            }
        } else {
            throw UsageError(L"unknown option " + argument, result.command);
        }
    }
    // Returns before the checks on options and paths, so show --help works without a project. An
    // unknown command or option still fails, as the loop above has thrown by then.
    if (result.help || result.version) {
        return result;
    }
    const Command command = result.command;
    if (command == Command::None) {
        throw UsageError(L"no command given", command);
    }
    // These checks wait until the loop is done because an option may precede its command. --quiet
    // is accepted with any command and so is not checked.
    if (result.json && command != Command::Show) {
        throw UsageError(L"--json is an option of show only", command);
    }
    if (result.title && command != Command::New) {
        throw UsageError(L"--title is an option of new only", command);
    }
    if (result.label && command != Command::Image) {
        throw UsageError(L"--label is an option of image only", command);
    }
    if (result.udf && command != Command::Image) {
        throw UsageError(L"--udf is an option of image only", command);
    }
    if (result.media && command != Command::Check && command != Command::Image) {
        throw UsageError(L"--media is an option of check and image only", command);
    }
    if (positional.empty()) {
        throw UsageError(command == Command::New ? L"no folder given" : L"no project given", command);
    }
    // An argument of "" from the shell arrives as an empty word, so it counts as given and has to
    // be refused separately.
    if (positional.front().empty()) {
        throw UsageError(L"the path is empty", command);
    }
    result.project = positional.front();
    if (command == Command::Set) {
        if (positional.size() == 1) {
            throw UsageError(L"no KEY=VALUE given", command);
        }
        // Starts at 1, past the project. The order typed is kept, and one bad assignment throws,
        // so the caller gets none of them.
        for (std::size_t i = 1; i < positional.size(); ++i) {
            result.assignments.push_back(ParseAssignment(positional[i]));
        }
    } else if (command == Command::Image) {
        if (positional.size() == 1 || positional[1].empty()) {
            throw UsageError(L"no image file given", command);
        }
        if (positional.size() > 2) {
            throw UsageError(L"unexpected argument " + Quoted(positional[2]), command);
        }
        result.image = positional[1];
    } else if (positional.size() > 1) {
        // new, show, build and check take one plain word after the command, so a second is
        // refused.
        throw UsageError(L"unexpected argument " + Quoted(positional[1]), command);
    }
    return result;
}

// A command without a row gets the general line, so there is a usage text even when no command was
// recognized.
std::wstring UsageLine(Command command) {
    const CommandInfo* info = InfoOf(command);
    return std::wstring(info ? info->usage : kGeneralUsage);
}

std::wstring HelpText(Command command) {
    const CommandInfo* info = InfoOf(command);
    if (info == nullptr) {
        return UsageLine(command) + L"\n\n" + std::wstring(kGeneralHelp);
    }
    std::wstring text = UsageLine(command) + L"\n\n" + std::wstring(info->help);
    // The key list joins on after set's own help, which ends in a blank line to part the two.
    if (command == Command::Set) {
        text += kKeysHelp;
    }
    return text;
}

} // namespace cli
