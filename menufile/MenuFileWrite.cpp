// The menu file's writer, apart from its readers so that a program that only reads links none of it.
#include "menufile/MenuFile.h"

#include "base/NumberText.h"
#include "base/UnencodableText.h"
#include "menufile/MenuKeys.h"
#include "menufile/ProfileFile.h"
#include "menufile/SlotStart.h"

#include <vector>

namespace menufile {

namespace {

using namespace keys;

// One value on its way into the file, together with what WriteMenu needs to report a refusal:
// `field` is the user's name for it and goes into both the message and
// UnsavableMenuValue::Field().
struct FieldWrite {
    profile::ProfileEntry entry;
    std::wstring field;
    // An optional key: written only when it holds something, or to clear what the file holds.
    bool optional = false;
    // The text the value starts with before the action file's name, which is all the user can change.
    std::wstring beforeName = {};
};

std::wstring SlotField(std::wstring_view what, int n) {
    return std::wstring(what) + L" of slot " + numbertext::Decimal(n);
}

// The 42 writes in the order the file gets them, which fixes the order of a new file's sections.
std::vector<FieldWrite> MenuWrites(const Menu& menu) {
    // Title and logo path, then five keys for each of the eight slots: 2 + 8 * 5 = 42. ProfileText
    // puts a new section at the end of the file, so the first write to a section decides its
    // place.
    std::vector<FieldWrite> writes;
    writes.push_back({{kTitleSection, L"Caption", menu.title}, L"title"});
    writes.push_back({{kOptionsSection, L"DemoFileName", menu.logoPath}, L"logo path"});
    for (int n = 1; n <= kSlotCount; ++n) {
        const MenuSlot& slot = menu.slots[static_cast<std::size_t>(n - 1)];
        const std::wstring number = numbertext::Decimal(n);
        // A slot without a caption is saved as hidden even when its flag is set, so the flag can
        // read back different from what the menu held.
        const bool visible = slot.visible && !slot.caption.empty();
        writes.push_back({{kCaptionSection, CaptionKey(n), slot.caption}, L"caption of slot " + number});
        writes.push_back(
            {{kDescriptionSection, DescriptionKey(n), slot.description}, L"description of slot " + number});
        // The runtime's key, derived from the same path as the history key below, which is the one
        // the maker reads back. ActionOnDisc with an empty path gives the fixed start, "Inst03\"
        // for slot 3, so that a message about length can speak of the file name alone.
        writes.push_back({{kActionSection, ActionKey(n), ActionOnDisc(n, slot.actionPath)},
                          L"action file of slot " + number,
                          false,
                          ActionOnDisc(n, L"")});
        writes.push_back(
            {{kHistorySection, HistoryKey(n), slot.actionPath}, L"action file of slot " + number});
        writes.push_back(
            {{kVisibleSection, VisibleKey(n), visible ? kTrue : kFalse}, L"visible flag of slot " + number});
    }
    // The optional keys after the 42, section by section, so that a new file gets them at its end.
    const auto eachSlot = [&](std::wstring_view section, std::wstring_view suffix, std::wstring_view what,
                              auto value) {
        // `value` picks one setting out of a slot's start as the text to store. An empty text
        // marks the setting as unused, which WriteMenu relies on when it decides what to leave
        // out.
        for (int n = 1; n <= kSlotCount; ++n) {
            writes.push_back({{std::wstring(section), SlotKey(L"Button", n, suffix),
                               value(menu.starts[static_cast<std::size_t>(n - 1)])},
                              SlotField(what, n),
                              true});
        }
    };
    // A cleared flag is empty text, not "False", so that it counts as unused. Where the file
    // already holds the key it is overwritten with nothing, which ReadMenu takes as false.
    const auto flag = [](bool set) { return set ? kTrue : std::wstring(); };
    eachSlot(kArgumentsSection, kArgumentsSuffix, L"command line",
             [](const SlotStart& s) { return s.arguments; });
    eachSlot(kRunAsSection, kRunAsSuffix, L"administrator flag",
             [&](const SlotStart& s) { return flag(s.runAsAdministrator); });
    eachSlot(kWebAddressSection, kWebAddressSuffix, L"web address",
             [](const SlotStart& s) { return s.webAddress; });
    eachSlot(kCloseMenuSection, kCloseMenuSuffix, L"close flag",
             [&](const SlotStart& s) { return flag(s.closeMenu); });
    writes.push_back({{std::wstring(kDiscOptionsSection), std::wstring(kDiscIconKey), menu.discIconPath},
                      L"disc icon path",
                      true});
    return writes;
}

// The writes of `menu` into `profile`; a value it cannot hold throws UnsavableMenuValue naming the field.
void WriteMenu(profile::ProfileFile& profile, const Menu& menu) {
    // All slots are checked before the first write. A refusal further down can still leave
    // `profile` partly changed, so a caller must let the exception pass and not save that object.
    for (int n = 1; n <= kSlotCount; ++n)
        CheckSlotSettings(menu.starts[static_cast<std::size_t>(n - 1)], n);
    for (const FieldWrite& write : MenuWrites(menu)) {
        // An empty optional value is skipped unless its key is there. With "Button2Arguments=/s"
        // in the file and no arguments in the menu, the key becomes "Button2Arguments="; without
        // that line nothing is added.
        if (write.optional && write.entry.value.empty() &&
            !profile.Holds(write.entry.section, write.entry.key))
            continue;
        try {
            profile.WriteString(write.entry.section, write.entry.key, write.entry.value);
        } catch (const UnencodableText& refused) {
            throw UnsavableMenuValue(write.field,
                                     L"The " + write.field + L" holds " +
                                         UnencodableText::DescribeCharacter(refused.Character()) +
                                         L", which the menu file cannot store");
        } catch (const profile::OverlongValue& refused) {
            // With no fixed start the whole value came from the user, so the plain count is the
            // right one to report.
            if (write.beforeName.empty())
                throw UnsavableMenuValue(write.field,
                                         L"The " + write.field + L" holds " + refused.Describe(L"menu file"));
            // The fixed folder part is taken out of both figures, since the user can shorten only
            // the file name.
            throw UnsavableMenuValue(
                write.field, L"The " + write.field + L" has a name of " +
                                 refused.Describe(L"menu file", write.beforeName.size()) + L" after \"" +
                                 write.beforeName + L"\": rename the file or choose one with a shorter name");
        }
    }
}
} // namespace

void CheckSlotSettings(const SlotStart& start, int slotNumber) {
    // Shared by both text settings; the message describes the first control character found.
    const auto refuseControl = [&](std::wstring_view what, const std::wstring& value) {
        const std::size_t at = FindControlCharacter(value);
        if (at != std::wstring::npos) {
            const std::wstring field = SlotField(what, slotNumber);
            throw UnsavableMenuValue(field, L"The " + field + L" holds " +
                                                UnencodableText::DescribeCharacter(value[at]) +
                                                L", which a slot cannot start with");
        }
    };
    refuseControl(L"command line", start.arguments);
    refuseControl(L"web address", start.webAddress);
    // An empty address means that the slot opens its file, so it passes. The control character
    // check has to come first, as this message quotes the address in full.
    if (!start.webAddress.empty() && !HasOpenableScheme(start.webAddress)) {
        const std::wstring field = SlotField(L"web address", slotNumber);
        throw UnsavableMenuValue(field, L"The " + field + L" holds \"" + start.webAddress +
                                            L"\", which a slot does not open: it takes https://, http:// "
                                            L"or mailto: addresses");
    }
}

// The changes are made in memory and reach the disk only in Save, so an exception from loading or
// from WriteMenu leaves the file untouched.
void WriteMenuFile(const std::wstring& file, const Menu& menu) {
    profile::ProfileFile profile = profile::ProfileFile::LoadForWriting(file);
    WriteMenu(profile, menu);
    profile.Save();
}

void CheckMenuValues(const Menu& menu) {
    // A blank profile counts lengths in UTF-16 units and holds no keys, so empty optional values
    // are passed over.
    profile::ProfileFile blank = profile::ProfileFile::Blank();
    WriteMenu(blank, menu);
}

void CheckMenuValues(const Menu& menu, const std::wstring& file) {
    // Loaded for its form and its keys and then dropped without Save. The form matters: 1100
    // Hebrew letters fit when counted as UTF-16 units, but are 2200 bytes in a UTF-8 file and are
    // refused.
    profile::ProfileFile profile = profile::ProfileFile::LoadForWriting(file);
    WriteMenu(profile, menu);
}

} // namespace menufile
