/*
 * Loads an Autorun.inf, sets the disc's values in its autorun section and returns the resulting
 * bytes; nothing is written to disk here.
 */
#include "menufile/AutorunFile.h"

#include "menufile/ProfileFile.h"

namespace menufile {

namespace {

constexpr std::size_t kShownLabel = 32;

} // namespace

std::wstring AutorunLabel(std::wstring_view title) {
    if (title.size() <= kShownLabel)
        return std::wstring(title);
    // With a high surrogate as the 32nd unit, a longer title is cut to 31.
    std::size_t length = kShownLabel;
    // A high surrogate at the cut would be left without its pair.
    if (title[length - 1] >= 0xD800 && title[length - 1] <= 0xDBFF)
        --length;
    return std::wstring(title.substr(0, length));
}

std::string DiscAutorunBytes(const std::wstring& source, const DiscAutorun& disc) {
    profile::ProfileFile file = profile::ProfileFile::Load(source);
    const std::wstring section = L"autorun";
    if (!disc.title.empty()) {
        file.WriteString(section, L"label", AutorunLabel(disc.title));
        file.WriteString(section, L"action", disc.title);
    }
    // Written even when empty, unlike the title's two keys.
    file.WriteString(section, L"icon", disc.icon);
    return file.Bytes();
}

} // namespace menufile
