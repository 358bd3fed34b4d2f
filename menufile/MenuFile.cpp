/*
 * Turns a profile file into a Menu for two callers that want different things from it.
 * ReadRuntimeMenu and ReadMakerMenu load the file, settle what a missing or unreadable one means,
 * and pass the profile to ReadMenu, whose Reader argument picks the action key, the default
 * visibility and whether the disc icon is read. ActionOnDisc builds the relative path that the
 * writer stores and the runtime reads back.
 */
#include "menufile/MenuFile.h"

#include "base/NumberText.h"
#include "base/PathText.h"
#include "base/WholeFile.h"
#include "menufile/MenuKeys.h"
#include "menufile/ProfileFile.h"

namespace menufile {

namespace {

using namespace keys;

enum class Reader { Runtime, Maker };

// A slot's key: Button<N>Caption in [ButtonsCaption] and so on.
struct SlotKeyName {
    std::wstring_view section;
    std::wstring_view prefix;
    std::wstring_view suffix;
};

// The keys are read from tables in one loop, so that each costs no code of its own: the runtime goes onto
// every disc.
Menu ReadMenu(const profile::ProfileFile& profile, Reader reader) {
    Menu menu;
    menu.title = profile.ReadString(kTitleSection, L"Caption", L"");
    menu.logoPath = profile.ReadString(kOptionsSection, L"DemoFileName", L"");
    const SlotKeyName action = reader == Reader::Runtime
                                   ? SlotKeyName{kActionSection, L"Button", L"Action"}
                                   : SlotKeyName{kHistorySection, L"ActionTakenFrom", L""};
    // Position is the only link to textValues below: entry i is stored through pointer i, so a key
    // added or moved here has to be added or moved there too. The same holds for flags,
    // flagDefaults and flagValues.
    const SlotKeyName texts[] = {{kCaptionSection, L"Button", L"Caption"},
                                 {kDescriptionSection, L"Button", L"Description"},
                                 action,
                                 {kArgumentsSection, L"Button", kArgumentsSuffix},
                                 {kWebAddressSection, L"Button", kWebAddressSuffix}};
    const SlotKeyName flags[] = {{kVisibleSection, L"Button", L"Visible"},
                                 {kRunAsSection, L"Button", kRunAsSuffix},
                                 {kCloseMenuSection, L"Button", kCloseMenuSuffix}};
    // Used only when a key is missing. A key that is there counts as set only for exactly "True",
    // so "true" or an empty value reads as false for both readers.
    const std::wstring_view flagDefaults[] = {reader == Reader::Maker ? kTrue : kFalse, kFalse, kFalse};
    for (int n = 1; n <= kSlotCount; ++n) {
        MenuSlot& slot = menu.slots[static_cast<std::size_t>(n - 1)];
        SlotStart& start = menu.starts[static_cast<std::size_t>(n - 1)];
        std::wstring* const textValues[] = {&slot.caption, &slot.description,
                                            reader == Reader::Runtime ? &slot.actionOnDisc : &slot.actionPath,
                                            &start.arguments, &start.webAddress};
        bool* const flagValues[] = {&slot.visible, &start.runAsAdministrator, &start.closeMenu};
        for (std::size_t i = 0; i < std::size(texts); ++i)
            *textValues[i] =
                profile.ReadString(texts[i].section, SlotKey(texts[i].prefix, n, texts[i].suffix), L"");
        for (std::size_t i = 0; i < std::size(flags); ++i)
            *flagValues[i] =
                profile.ReadString(flags[i].section, SlotKey(flags[i].prefix, n, flags[i].suffix),
                                   flagDefaults[i]) == kTrue;
    }
    if (reader == Reader::Maker)
        menu.discIconPath = profile.ReadString(kDiscOptionsSection, kDiscIconKey, L"");
    return menu;
}

} // namespace

// For slot 3 and "C:\Demo\setup.exe" this gives "Inst03\setup.exe"; an empty path leaves just
// "Inst03\". The zero is fixed text, so the number is expected to have one digit.
std::wstring ActionOnDisc(int slotNumber, std::wstring_view actionPath) {
    return L"Inst0" + numbertext::Decimal(slotNumber) + L"\\" + pathtext::FileNamePart(actionPath);
}

Menu ReadRuntimeMenu(const std::wstring& file) {
    try {
        return ReadMenu(profile::ProfileFile::Load(file, textform::BrokenText::Replace), Reader::Runtime);
    } catch (const wholefile::ReadFailure&) {
        // The disc's menu says nothing about a file it cannot read: it reads as one with no keys.
        return Menu{};
    }
}

std::optional<Menu> ReadMakerMenu(const std::wstring& file) {
    const profile::ProfileFile profile = profile::ProfileFile::Load(file);
    // A missing file loads as an empty profile, so without this test the maker would get a menu of
    // eight visible, empty slots instead of nullopt.
    if (!profile.Exists())
        return std::nullopt;
    return ReadMenu(profile, Reader::Maker);
}

} // namespace menufile
