#pragma once
// The menu file InstAP.Lum: what the maker saves and what the maker and the runtime read back.
#include "base/Failure.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace menufile {

inline constexpr std::wstring_view kMenuFileName = L"InstAP.Lum";
inline constexpr int kSlotCount = 8;

struct MenuSlot {
    std::wstring caption;
    std::wstring description;
    // Full path of the action file where it was chosen (ActionTakenFrom<N>): the maker's side.
    std::wstring actionPath;
    // The action file relative to the menu folder (Button<N>Action): the runtime's side. The writer
    // ignores it and writes ActionOnDisc of actionPath.
    std::wstring actionOnDisc;
    bool visible = false;

    bool operator==(const MenuSlot&) const = default;
};

// How a slot starts, beyond opening its file: optional settings, each written only for a slot that uses it.
struct SlotStart {
    // The command line passed to the action file; %DISC% stands for the disc's root folder.
    std::wstring arguments;
    // Started with the shell's "runas" verb.
    bool runAsAdministrator = false;
    // Opened through the shell instead of a file: https://, http:// or mailto: (SlotStart.h).
    std::wstring webAddress;
    // The menu closes once the shell has taken the request.
    bool closeMenu = false;

    bool operator==(const SlotStart&) const = default;
};

struct Menu {
    std::wstring title;
    std::wstring logoPath; // DemoFileName
    std::array<MenuSlot, kSlotCount> slots;
    // Entry N - 1 belongs to slot N.
    std::array<SlotStart, kSlotCount> starts;
    // The icon the disc shows in Explorer (.ico); empty: the installer's own. The maker's side only.
    std::wstring discIconPath;

    bool operator==(const Menu&) const = default;
};

// "Inst0<N>\" and the file-name part of the action path (slot numbers 1 to 8).
std::wstring ActionOnDisc(int slotNumber, std::wstring_view actionPath);

// Writes all 42 keys, then the optional ones that a slot or the menu uses (or that the file already
// holds, so that a cleared value reads back cleared), updating an existing file in place, in the form
// ProfileFile chooses: windows-1255 while the code page holds every value, UTF-16 otherwise. Before anything
// is written every value is checked; one the file cannot hold (a line break, NUL, an unpaired surrogate), or
// that a read would give back cut (longer than 2047 characters), or that a slot could never start
// (CheckSlotSettings), throws UnsavableMenuValue. A failed write throws wholefile::WriteFailure, a file whose
// text is broken Failure. Either way the file on disk stays as it was.
void WriteMenuFile(const std::wstring& file, const Menu& menu);

// Throws UnsavableMenuValue, as WriteMenuFile would, for the first value that a new menu file cannot
// hold or give back whole; touches no file. For checking before anything else of a save is done.
void CheckMenuValues(const Menu& menu);

// The same for a save into `file`: counted as that file's text form counts (bytes in a UTF-8 file). Throws
// as WriteMenuFile would for a file it cannot read.
void CheckMenuValues(const Menu& menu, const std::wstring& file);

// The runtime's reading: a missing file or key reads empty, a missing visible key as hidden.
// actionPath stays empty. A file that is there but cannot be read reads as missing; broken text under a
// byte-order mark reads as U+FFFD, so that the disc shows what it can.
Menu ReadRuntimeMenu(const std::wstring& file);

// The maker's reading: nullopt when there is no file; a missing key reads empty, a missing visible key as
// visible. actionOnDisc stays empty. Throws Failure naming the file and the line for broken text under a
// byte-order mark, wholefile::ReadFailure for a file that is there but cannot be read.
std::optional<Menu> ReadMakerMenu(const std::wstring& file);

// Throws UnsavableMenuValue naming the field for a slot setting that the menu would refuse to start: a
// control character in the arguments or the web address, or an address of another scheme.
void CheckSlotSettings(const SlotStart& start, int slotNumber);

// A value of the menu that the file cannot hold, or not give back whole; Field() names it ("caption of
// slot 3").
class UnsavableMenuValue : public Failure {
public:
    UnsavableMenuValue(std::wstring field, std::wstring text)
        : Failure(std::move(text)), field_(std::move(field)) {}
    const std::wstring& Field() const noexcept { return field_; }

private:
    std::wstring field_;
};

} // namespace menufile
