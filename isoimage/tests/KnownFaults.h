#pragma once
// Faults that images are known to have today, passed over by the tests and the fuzz target that check
// images, so that every other violation still fails them. Each is a rule and a piece of the
// violation's text. Remove an entry once its writer is fixed.
#include "isoimage/tests/ImageChecker.h"

#include <string_view>
#include <utility>
#include <vector>

namespace imagecheck {

using KnownFaults = std::vector<std::pair<Rule, std::string_view>>;

// Our writer: none known.
inline const KnownFaults kOurWriter = {};

// genisoimage writes the same run, and its reserve UDF primary descriptor's volume set identifier (a
// number made from the clock) differs from the main one's.
inline const KnownFaults kGenisoimage = {
    {Rule::JolietDescriptor, "abstract file field names no file"},
    {Rule::UdfSequence, "descriptor 1 differs between the main and the reserve sequence"},
};

// xorriso 1.5.4 points the ".." record of every Joliet folder at the folder itself.
inline const KnownFaults kXorriso = {
    {Rule::Directory, "\"..\" record points at"},
};

inline std::vector<Violation> Unexpected(std::vector<Violation> found, const KnownFaults& known) {
    std::erase_if(found, [&](const Violation& v) {
        for (const auto& [rule, text] : known) {
            if (v.rule == rule && v.text.find(text) != std::string::npos)
                return true;
        }
        return false;
    });
    return found;
}

} // namespace imagecheck
