#pragma once
// The sections and keys of the menu file, shared by its reader and its writer.
#include "base/NumberText.h"

#include <string>
#include <string_view>

namespace menufile::keys {

inline const std::wstring kTitleSection = L"Title";
inline const std::wstring kOptionsSection = L"Options";
inline const std::wstring kCaptionSection = L"ButtonsCaption";
inline const std::wstring kDescriptionSection = L"ButtonsDescription";
inline const std::wstring kActionSection = L"ButtonsAction";
inline const std::wstring kHistorySection = L"History";
inline const std::wstring kVisibleSection = L"ButtonsVisible";

// The optional keys: a file without them reads as before, and an older runtime ignores them.
// Views, not strings: the runtime reads them and carries no start-up code for them.
inline constexpr std::wstring_view kArgumentsSection = L"ButtonsArguments";
inline constexpr std::wstring_view kRunAsSection = L"ButtonsRunAs";
inline constexpr std::wstring_view kWebAddressSection = L"ButtonsWebAddress";
inline constexpr std::wstring_view kCloseMenuSection = L"ButtonsCloseMenu";
inline constexpr std::wstring_view kDiscOptionsSection = L"DiscOptions";
inline constexpr std::wstring_view kDiscIconKey = L"IconFileName";
// Button<N><suffix> in each of these sections, in the order a new file gets them.
inline constexpr std::wstring_view kArgumentsSuffix = L"Arguments";
inline constexpr std::wstring_view kRunAsSuffix = L"RunAs";
inline constexpr std::wstring_view kWebAddressSuffix = L"WebAddress";
inline constexpr std::wstring_view kCloseMenuSuffix = L"CloseMenu";

inline const std::wstring kTrue = L"True";
inline const std::wstring kFalse = L"False";

inline std::wstring SlotKey(std::wstring_view prefix, int slotNumber, std::wstring_view suffix) {
    return std::wstring(prefix) + numbertext::Decimal(slotNumber) + std::wstring(suffix);
}

inline std::wstring CaptionKey(int n) {
    return SlotKey(L"Button", n, L"Caption");
}
inline std::wstring DescriptionKey(int n) {
    return SlotKey(L"Button", n, L"Description");
}
inline std::wstring ActionKey(int n) {
    return SlotKey(L"Button", n, L"Action");
}
inline std::wstring HistoryKey(int n) {
    return SlotKey(L"ActionTakenFrom", n, L"");
}
inline std::wstring VisibleKey(int n) {
    return SlotKey(L"Button", n, L"Visible");
}

} // namespace menufile::keys
