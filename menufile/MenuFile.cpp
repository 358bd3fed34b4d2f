#include "menufile/MenuFile.h"

#include "menufile/NumberText.h"
#include "menufile/PathText.h"
#include "menufile/ProfileFile.h"
#include "menufile/UnencodableText.h"
#include "menufile/WholeFile.h"

#include <vector>

namespace menufile {

namespace {

const std::wstring kTitleSection = L"Title";
const std::wstring kOptionsSection = L"Options";
const std::wstring kCaptionSection = L"ButtonsCaption";
const std::wstring kDescriptionSection = L"ButtonsDescription";
const std::wstring kActionSection = L"ButtonsAction";
const std::wstring kHistorySection = L"History";
const std::wstring kVisibleSection = L"ButtonsVisible";

const std::wstring kTrue = L"True";
const std::wstring kFalse = L"False";

std::wstring SlotKey(std::wstring_view prefix, int slotNumber, std::wstring_view suffix) {
    return std::wstring(prefix) + numbertext::Decimal(slotNumber) + std::wstring(suffix);
}

std::wstring CaptionKey(int n) {
    return SlotKey(L"Button", n, L"Caption");
}
std::wstring DescriptionKey(int n) {
    return SlotKey(L"Button", n, L"Description");
}
std::wstring ActionKey(int n) {
    return SlotKey(L"Button", n, L"Action");
}
std::wstring HistoryKey(int n) {
    return SlotKey(L"ActionTakenFrom", n, L"");
}
std::wstring VisibleKey(int n) {
    return SlotKey(L"Button", n, L"Visible");
}

struct FieldWrite {
    profile::ProfileEntry entry;
    std::wstring field;
};

// The 42 writes in the order the file gets them, which fixes the order of a new file's sections.
std::vector<FieldWrite> MenuWrites(const Menu& menu) {
    std::vector<FieldWrite> writes;
    writes.push_back({{kTitleSection, L"Caption", menu.title}, L"title"});
    writes.push_back({{kOptionsSection, L"DemoFileName", menu.logoPath}, L"logo path"});
    for (int n = 1; n <= kSlotCount; ++n) {
        const MenuSlot& slot = menu.slots[static_cast<std::size_t>(n - 1)];
        const std::wstring number = numbertext::Decimal(n);
        const bool visible = slot.visible && !slot.caption.empty();
        writes.push_back({{kCaptionSection, CaptionKey(n), slot.caption}, L"caption of slot " + number});
        writes.push_back(
            {{kDescriptionSection, DescriptionKey(n), slot.description}, L"description of slot " + number});
        writes.push_back({{kActionSection, ActionKey(n), ActionOnDisc(n, slot.actionPath)},
                          L"action file of slot " + number});
        writes.push_back(
            {{kHistorySection, HistoryKey(n), slot.actionPath}, L"action file of slot " + number});
        writes.push_back(
            {{kVisibleSection, VisibleKey(n), visible ? kTrue : kFalse}, L"visible flag of slot " + number});
    }
    return writes;
}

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

namespace {
// The writes of `menu` into `profile`; a value it cannot hold throws UnsavableMenuValue naming the field.
void WriteMenu(profile::ProfileFile& profile, const Menu& menu) {
    for (const FieldWrite& write : MenuWrites(menu)) {
        try {
            profile.WriteString(write.entry.section, write.entry.key, write.entry.value);
        } catch (const UnencodableText& refused) {
            throw UnsavableMenuValue(write.field,
                                     L"The " + write.field + L" holds " +
                                         UnencodableText::DescribeCharacter(refused.Character()) +
                                         L", which the menu file cannot store");
        } catch (const profile::OverlongValue& refused) {
            throw UnsavableMenuValue(write.field,
                                     L"The " + write.field + L" holds " + refused.Describe(L"menu file"));
        }
    }
}
} // namespace

void WriteMenuFile(const std::wstring& file, const Menu& menu) {
    profile::ProfileFile profile = profile::ProfileFile::LoadForWriting(file);
    WriteMenu(profile, menu);
    profile.Save();
}

void CheckMenuValues(const Menu& menu) {
    profile::ProfileFile blank = profile::ProfileFile::Blank();
    WriteMenu(blank, menu);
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
