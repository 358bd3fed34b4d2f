// Any bytes as a menu file on disk, taken as the programs take it: the runtime's reading never fails, the
// maker's refuses only broken text under a mark, both give values a read can give (no line break, no
// half pair, no more than a read's buffer holds) and agree where they read the same keys. What the maker
// read is saved: either the save refuses it, naming the field and leaving the file as it was, or the file
// then reads back as the profile rules say, and saving the same menu again changes no byte.
#include "base/Failure.h"
#include "base/NumberText.h"
#include "base/Utf16Units.h"
#include "base/Utf8.h"
#include "menufile/MenuFile.h"
#include "menufile/ProfileText.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using menufile::Menu;

constexpr std::size_t kMaxValueRead = 2047;

void Require(bool condition) {
    if (!condition)
        std::abort();
}

// A folder of this process's own, gone when the run ends.
struct ScratchFolder {
    fs::path path = fs::temp_directory_path() / ("menu-file-fuzz-" + std::to_string(getpid()));
    ScratchFolder() { fs::create_directories(path); }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// One menu file, replaced by each input.
const fs::path& MenuPath() {
    static const ScratchFolder folder;
    static const fs::path path = folder.path / "InstAP.Lum";
    return path;
}

std::wstring Wide(const fs::path& path) {
    return utf16::Wide(utf8::Decode(path.string()));
}

void WriteBytes(const std::string& bytes) {
    std::ofstream out(MenuPath(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    Require(out.good());
}

std::string ReadBytes() {
    std::ifstream in(MenuPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool HasMark(const std::string& bytes) {
    return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") ||
           bytes.starts_with("\xFE\xFF");
}

// The length a read counts: bytes in a UTF-8 file, UTF-16 units in any other.
std::size_t ReadLength(const std::wstring& value, bool utf8File) {
    const utf16::Text units(utf16::Units(value));
    return utf8File ? utf8::Encode(units).size() : units.size();
}

// What any read may give: text that a buffer of 2048 units holds, with no line break, NUL or half pair.
void RequireReadable(const std::wstring& value, bool utf8File) {
    const utf16::Text units(utf16::Units(value));
    for (std::size_t i = 0; i < units.size(); ++i) {
        Require(units[i] != '\r' && units[i] != '\n' && units[i] != '\0');
        if (utf16::IsHigh(units[i])) {
            Require(i + 1 < units.size() && utf16::IsLow(units[i + 1]));
            ++i;
        } else {
            Require(!utf16::IsLow(units[i]));
        }
    }
    Require(ReadLength(value, utf8File) <= kMaxValueRead);
}

// Every text of the menu, for a const menu or one to change.
template <typename SomeMenu, typename Visit> void ForEachText(SomeMenu& menu, Visit visit) {
    visit(menu.title);
    visit(menu.logoPath);
    visit(menu.discIconPath);
    for (auto& slot : menu.slots) {
        visit(slot.caption);
        visit(slot.description);
        visit(slot.actionPath);
        visit(slot.actionOnDisc);
    }
    for (auto& start : menu.starts) {
        visit(start.arguments);
        visit(start.webAddress);
    }
}

// The texts both readers read from the same keys, and the flags whose default they share.
void RequireSameSharedValues(const Menu& runtime, const Menu& maker) {
    Require(runtime.title == maker.title && runtime.logoPath == maker.logoPath);
    for (std::size_t i = 0; i < runtime.slots.size(); ++i) {
        Require(runtime.slots[i].caption == maker.slots[i].caption);
        Require(runtime.slots[i].description == maker.slots[i].description);
        // A missing key reads visible in the maker, hidden on the disc; a value both read alike.
        Require(!runtime.slots[i].visible || maker.slots[i].visible);
        Require(runtime.starts[i] == maker.starts[i]);
    }
}

// A value as a read gives it back after it was written as it is: blanks and one pair of quotes dropped.
std::wstring Unwrapped(const std::wstring& value) {
    const std::string bytes = utf8::Encode(utf16::Units(value));
    return utf16::Wide(utf8::Decode(profile::ProfileText::Unwrapped(bytes)));
}

// What the maker reads back after saving `menu`.
Menu AsSaved(Menu menu) {
    for (menufile::MenuSlot& slot : menu.slots) {
        slot.visible = slot.visible && !slot.caption.empty();
        slot.actionOnDisc.clear();
    }
    ForEachText(menu, [](std::wstring& value) { value = Unwrapped(value); });
    return menu;
}

// A save may refuse only what a slot could not start, or an action file whose name is too long beside
// "Inst0<N>\", which a read of ActionTakenFrom<N> gives back whole; the file then stays as it was.
void RequireSoundRefusal(const menufile::UnsavableMenuValue& refused, const Menu& menu, bool utf8File,
                         const std::string& before, const std::wstring& file) {
    Require(ReadBytes() == before);
    const std::wstring& field = refused.Field();
    Require(field.starts_with(L"command line of slot ") || field.starts_with(L"web address of slot ") ||
            field.starts_with(L"action file of slot "));
    if (field.starts_with(L"action file of slot ")) {
        const int n = field.back() - L'0';
        Require(n >= 1 && n <= menufile::kSlotCount);
        const std::wstring& path = menu.slots[static_cast<std::size_t>(n - 1)].actionPath;
        const std::size_t written = ReadLength(Unwrapped(menufile::ActionOnDisc(n, path)), utf8File);
        Require(written > kMaxValueRead);
        // The message names the length of what the user can change: the file's name, without the folder
        // on the disc before it.
        const std::size_t folder = menufile::ActionOnDisc(n, L"").size();
        Require(refused.Text().find(L" " + numbertext::Decimal(written - folder) + L" ") !=
                std::wstring::npos);
    }
    // The check before a save finds the same.
    try {
        menufile::CheckMenuValues(menu, file);
        Require(false);
    } catch (const menufile::UnsavableMenuValue& checked) {
        Require(checked.Text() == refused.Text());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::wstring file = Wide(MenuPath());
    WriteBytes(bytes);
    const bool utf8File = bytes.starts_with("\xEF\xBB\xBF");

    const Menu runtime = menufile::ReadRuntimeMenu(file);
    ForEachText(runtime, [&](const std::wstring& value) { RequireReadable(value, utf8File); });
    for (const menufile::MenuSlot& slot : runtime.slots)
        Require(slot.actionPath.empty());

    std::optional<Menu> maker;
    try {
        maker = menufile::ReadMakerMenu(file);
    } catch (const Failure&) {
        // Only text under a mark can be broken; every byte is a character of the code page.
        Require(HasMark(bytes));
        return 0;
    }
    Require(maker.has_value());
    ForEachText(*maker, [&](const std::wstring& value) { RequireReadable(value, utf8File); });
    for (const menufile::MenuSlot& slot : maker->slots)
        Require(slot.actionOnDisc.empty());
    RequireSameSharedValues(runtime, *maker);

    try {
        menufile::WriteMenuFile(file, *maker);
    } catch (const menufile::UnsavableMenuValue& refused) {
        RequireSoundRefusal(refused, *maker, utf8File, bytes, file);
        return 0;
    }
    const std::string saved = ReadBytes();
    Require(saved.starts_with("\xEF\xBB\xBF") == utf8File);

    const std::optional<Menu> readBack = menufile::ReadMakerMenu(file);
    Require(readBack.has_value() && *readBack == AsSaved(*maker));
    const Menu disc = menufile::ReadRuntimeMenu(file);
    RequireSameSharedValues(disc, *readBack);
    for (int n = 1; n <= menufile::kSlotCount; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        Require(disc.slots[i].actionOnDisc ==
                Unwrapped(menufile::ActionOnDisc(n, maker->slots[i].actionPath)));
        Require(disc.slots[i].visible == readBack->slots[i].visible);
    }

    menufile::WriteMenuFile(file, *maker);
    Require(ReadBytes() == saved);
    return 0;
}
