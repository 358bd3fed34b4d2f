#pragma once
// The sections and keys of the menu file, shared by its reader and its writer.
#include "menufile/NumberText.h"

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
