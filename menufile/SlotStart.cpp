/*
 * Decides by plain text tests whether a slot's arguments and web address may be started, and puts
 * the disc's root folder into arguments. IsStartable rests on IsOpenableWebAddress, which joins
 * the scheme test with the control character test. The functions keep no state, so they can be
 * called in any order.
 */
#include "menufile/SlotStart.h"

namespace menufile {

namespace {

constexpr std::wstring_view kDiscFolder = L"%DISC%";

wchar_t AsciiLower(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool StartsWithAsciiFolded(std::wstring_view text, std::wstring_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (AsciiLower(text[i]) != prefix[i])
            return false;
    }
    return true;
}

} // namespace

std::size_t FindControlCharacter(std::wstring_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            return i;
    }
    return std::wstring_view::npos;
}

bool HasOpenableScheme(std::wstring_view address) {
    for (const std::wstring_view scheme : {L"https://", L"http://", L"mailto:"}) {
        if (address.size() > scheme.size() && StartsWithAsciiFolded(address, scheme))
            return true;
    }
    return false;
}

bool IsOpenableWebAddress(std::wstring_view address) {
    return HasOpenableScheme(address) && FindControlCharacter(address) == std::wstring_view::npos;
}

bool IsStartable(const SlotStart& start) {
    return FindControlCharacter(start.arguments) == std::wstring_view::npos &&
           (start.webAddress.empty() || IsOpenableWebAddress(start.webAddress));
}

std::wstring WithDiscFolder(std::wstring_view arguments, std::wstring_view discRoot) {
    std::wstring result;
    std::size_t start = 0;
    // The search moves on through the arguments, not the result, so a root that holds %DISC%
    // itself is not expanded again. With the root "D:", "%DISC%\a %DISC%\b" gives "D:\a D:\b".
    for (std::size_t found; (found = arguments.find(kDiscFolder, start)) != std::wstring_view::npos;
         start = found + kDiscFolder.size()) {
        result.append(arguments.substr(start, found - start)).append(discRoot);
    }
    return result.append(arguments.substr(start));
}

} // namespace menufile
