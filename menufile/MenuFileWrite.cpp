// The menu file's writer, apart from its readers so that a program that only reads links none of it.
#include "menufile/MenuFile.h"

#include "menufile/MenuKeys.h"
#include "menufile/NumberText.h"
#include "menufile/ProfileFile.h"
#include "menufile/UnencodableText.h"

#include <vector>

namespace menufile {

namespace {

using namespace keys;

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

} // namespace menufile
