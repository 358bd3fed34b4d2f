#include "isoimage/Limits.h"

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
    if (name.size() > kMaxJolietNameUnits)
        return {NameProblem::TooLong};
    return {};
}

} // namespace isoimage
