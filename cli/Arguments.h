#pragma once
// What a command line asks for: the command, its project, its options and the values `set` changes.
#include "base/Failure.h"
#include "disc/Medium.h"
#include "resources/Version.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

enum class Command { None, New, Show, Set, Build, Check, Image };

// One KEY=VALUE of `set`, its key already known to be one of the project's fields.
struct Assignment {
    enum class Field {
        Title,
        Logo,
        Caption,
        Description,
        Action,
        Visible,
        Media,
        Arguments,
        Admin,
        Url,
        Close,
        Icon,
        Udf
    };
    Field field = Field::Title;
    int slot = 0; // 1 to 8 for the slot fields
    std::wstring value;
    std::wstring key; // as given, for messages
};

struct Arguments {
    Command command = Command::None;
    bool help = false;
    bool version = false;
    bool quiet = false;
    bool json = false;
    bool udf = false;                  // image --udf
    std::optional<std::wstring> title; // new --title
    std::optional<std::wstring> label; // image --label
    std::optional<disc::Medium> media; // check and image --media
    std::wstring project;              // the folder or menu file as given
    std::wstring image;                // image's file
    std::vector<Assignment> assignments;
};

// A command line that asks for nothing we do; the usage line of `command` goes with it.
class UsageError : public Failure {
public:
    UsageError(std::wstring text, Command command) : Failure(std::move(text)), command_(command) {}
    Command For() const noexcept { return command_; }

private:
    Command command_;
};

// The arguments after the program's name. Throws UsageError; --help and --version are given back even
// when the rest is incomplete.
Arguments ParseArguments(const std::vector<std::wstring>& arguments);

// "usage: trellis-cli show <project> [--json] [--quiet]"; the general one for Command::None.
std::wstring UsageLine(Command command);

// The text --help prints, ending in a line break.
std::wstring HelpText(Command command);

inline constexpr std::wstring_view kVersionText = L"trellis-cli " TRELLIS_VERSION;

} // namespace cli
