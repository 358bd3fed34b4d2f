/*
 * Turns a menu into text, either as KEY=VALUE lines or as a JSON object. Both forms walk the slots
 * and their starts side by side, the same index meaning the same slot, so there must be a start
 * for each slot. JsonString quotes and escapes for the JSON form; the line form writes values as
 * they are.
 */
#include "cli/ProjectText.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

namespace cli {
namespace {

// Written without quotes, these words are also JSON's own booleans, so both forms share them.
const wchar_t* Flag(bool value) {
    return value ? L"true" : L"false";
}

std::wstring Escaped(wchar_t c) {
    wchar_t code[8];
    std::swprintf(code, 8, L"\\u%04x", static_cast<unsigned>(c));
    return code;
}

// UTF-16 writes a character above U+FFFF as a high unit followed by a low one; JsonString uses
// these two tests to tell whole pairs from stray halves.
bool IsHighSurrogate(wchar_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(wchar_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

std::wstring MenuLines(const menufile::Menu& menu) {
    std::wstring text =
        L"title=" + menu.title + L"\nlogo=" + menu.logoPath + L"\nicon=" + menu.discIconPath + L"\n";
    for (std::size_t i = 0; i < menu.slots.size(); ++i) {
        const menufile::MenuSlot& slot = menu.slots[i];
        const menufile::SlotStart& start = menu.starts[i];
        // Slots are numbered from 1, as in an Assignment, so index 0 is written as "slot1.".
        const std::wstring prefix = L"slot" + std::to_wstring(i + 1) + L".";
        text += prefix + L"caption=" + slot.caption + L"\n";
        text += prefix + L"description=" + slot.description + L"\n";
        text += prefix + L"action=" + slot.actionPath + L"\n";
        text += prefix + L"visible=" + Flag(slot.visible) + L"\n";
        text += prefix + L"arguments=" + start.arguments + L"\n";
        text += prefix + L"admin=" + Flag(start.runAsAdministrator) + L"\n";
        text += prefix + L"url=" + start.webAddress + L"\n";
        text += prefix + L"close=" + Flag(start.closeMenu) + L"\n";
    }
    return text;
}

std::wstring MenuJson(const menufile::Menu& menu) {
    std::wstring text = L"{\n  \"title\": " + JsonString(menu.title) + L",\n  \"logo\": " +
                        JsonString(menu.logoPath) + L",\n  \"icon\": " + JsonString(menu.discIconPath) +
                        L",\n  \"slots\": [\n";
    for (std::size_t i = 0; i < menu.slots.size(); ++i) {
        const menufile::MenuSlot& slot = menu.slots[i];
        const menufile::SlotStart& start = menu.starts[i];
        // JSON allows no comma after the last element: with eight slots, index 6 ends in one and
        // index 7 does not.
        text += L"    {\"caption\": " + JsonString(slot.caption) + L", \"description\": " +
                JsonString(slot.description) + L", \"action\": " + JsonString(slot.actionPath) +
                L", \"visible\": " + Flag(slot.visible) + L", \"arguments\": " + JsonString(start.arguments) +
                L", \"admin\": " + Flag(start.runAsAdministrator) + L", \"url\": " +
                JsonString(start.webAddress) + L", \"close\": " + Flag(start.closeMenu) +
                (i + 1 < menu.slots.size() ? L"},\n" : L"}\n");
    }
    return text + L"  ]\n}\n";
}

std::wstring JsonString(std::wstring_view text) {
    constexpr std::pair<wchar_t, std::wstring_view> kShortEscapes[] = {
        {L'"', L"\\\""}, {L'\\', L"\\\\"}, {L'\n', L"\\n"}, {L'\r', L"\\r"}, {L'\t', L"\\t"}};
    std::wstring json = L"\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        const auto* escape = std::find_if(std::begin(kShortEscapes), std::end(kShortEscapes),
                                          [c](const auto& pair) { return pair.first == c; });
        if (escape != std::end(kShortEscapes)) {
            json += escape->second;
        } else if (c < 0x20) {
            json += Escaped(c);
        } else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            json += c;
            // Takes the low half along and steps past it; left for the next round, it would be
            // escaped as a stray half.
            json += text[++i];
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            // UTF-8 cannot carry half a pair; the escape keeps it.
            json += Escaped(c);
        } else {
            json += c;
        }
    }
    return json + L"\"";
}

} // namespace cli
