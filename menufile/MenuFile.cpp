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

Menu ReadMenu(const profile::ProfileFile& profile, Reader reader) {
    Menu menu;
    menu.title = profile.ReadString(kTitleSection, L"Caption", L"");
    menu.logoPath = profile.ReadString(kOptionsSection, L"DemoFileName", L"");
    const std::wstring& visibleDefault = reader == Reader::Maker ? kTrue : kFalse;
    for (int n = 1; n <= kSlotCount; ++n) {
        MenuSlot& slot = menu.slots[static_cast<std::size_t>(n - 1)];
        slot.caption = profile.ReadString(kCaptionSection, CaptionKey(n), L"");
        slot.description = profile.ReadString(kDescriptionSection, DescriptionKey(n), L"");
        if (reader == Reader::Runtime)
            slot.actionOnDisc = profile.ReadString(kActionSection, ActionKey(n), L"");
        else
            slot.actionPath = profile.ReadString(kHistorySection, HistoryKey(n), L"");
        slot.visible = profile.ReadString(kVisibleSection, VisibleKey(n), visibleDefault) == kTrue;
    }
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
