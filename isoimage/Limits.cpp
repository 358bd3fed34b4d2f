/*
 * Judges a name by checks in a fixed order and returns at the first that fails, so one problem is
 * reported even where several apply.
 */
#include "isoimage/Limits.h"

#include <algorithm>

namespace isoimage {

NameCheck CheckJolietName(std::u16string_view name) {
    if (name.empty())
        return {NameProblem::Empty};
    if (name == u"." || name == u"..")
        return {NameProblem::DotName};
    for (char16_t c : name) {
        if (c < 0x20 || kForbiddenJolietCharacters.find(c) != std::u16string_view::npos)
            return {NameProblem::ForbiddenCharacter, c};
    }
    // A high half followed by a low one is stepped over as a pair; either half on its own ends the
    // check.
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] < 0xE000)
            ++i;
        else if (c >= 0xD800 && c < 0xE000)
            return {NameProblem::LoneSurrogate, c};
    }
    if (name.size() > kMaxJolietNameUnits)
        return {NameProblem::TooLong};
    return {};
}

bool BeyondBasicPlane(std::u16string_view name) {
    return std::any_of(name.begin(), name.end(), [](char16_t c) { return c >= 0xD800 && c < 0xDC00; });
}

} // namespace isoimage
