#include "menufile/MenuFile.h"

#include "menufile/MenuKeys.h"
#include "menufile/NumberText.h"
#include "menufile/PathText.h"
#include "menufile/ProfileFile.h"
#include "menufile/WholeFile.h"

namespace menufile {

namespace {

using namespace keys;

enum class Reader { Runtime, Maker };

// One function for every slot key, so that each read costs a call rather than its own string building:
// the runtime goes onto every disc.
std::wstring ReadSlotValue(const profile::ProfileFile& profile, std::wstring_view section,
                           std::wstring_view prefix, int n, std::wstring_view suffix,
                           std::wstring_view defaultValue = {}) {
    return profile.ReadString(section, SlotKey(prefix, n, suffix), defaultValue);
}

bool ReadSlotFlag(const profile::ProfileFile& profile, std::wstring_view section, int n,
                  std::wstring_view suffix, std::wstring_view defaultValue = kFalse) {
    return ReadSlotValue(profile, section, L"Button", n, suffix, defaultValue) == kTrue;
}

Menu ReadMenu(const profile::ProfileFile& profile, Reader reader) {
    Menu menu;
    menu.title = profile.ReadString(kTitleSection, L"Caption", L"");
    menu.logoPath = profile.ReadString(kOptionsSection, L"DemoFileName", L"");
    const std::wstring& visibleDefault = reader == Reader::Maker ? kTrue : kFalse;
    for (int n = 1; n <= kSlotCount; ++n) {
        MenuSlot& slot = menu.slots[static_cast<std::size_t>(n - 1)];
        slot.caption = ReadSlotValue(profile, kCaptionSection, L"Button", n, L"Caption");
        slot.description = ReadSlotValue(profile, kDescriptionSection, L"Button", n, L"Description");
        if (reader == Reader::Runtime)
            slot.actionOnDisc = ReadSlotValue(profile, kActionSection, L"Button", n, L"Action");
        else
            slot.actionPath = ReadSlotValue(profile, kHistorySection, L"ActionTakenFrom", n, L"");
        slot.visible = ReadSlotFlag(profile, kVisibleSection, n, L"Visible", visibleDefault);
        SlotStart& start = menu.starts[static_cast<std::size_t>(n - 1)];
        start.arguments = ReadSlotValue(profile, kArgumentsSection, L"Button", n, kArgumentsSuffix);
        start.runAsAdministrator = ReadSlotFlag(profile, kRunAsSection, n, kRunAsSuffix);
        start.webAddress = ReadSlotValue(profile, kWebAddressSection, L"Button", n, kWebAddressSuffix);
        start.closeMenu = ReadSlotFlag(profile, kCloseMenuSection, n, kCloseMenuSuffix);
    }
    if (reader == Reader::Maker)
        menu.discIconPath = profile.ReadString(kDiscOptionsSection, kDiscIconKey, L"");
    return menu;
}

} // namespace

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
    if (!profile.Exists())
        return std::nullopt;
    return ReadMenu(profile, Reader::Maker);
}

} // namespace menufile
