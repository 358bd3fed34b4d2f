/*
 * Turns free Unicode names into the restricted ones of the image. For a folder, each name is first
 * mapped to a candidate on its own, then the candidates are settled against each other through one
 * set of taken names, in two passes: those that lost nothing but letter case, then the rest. The
 * labels reuse the same character mapping for the primary tree, while the Joliet label keeps its
 * characters and only has the illegal ones replaced.
 */
#include "isoimage/Names.h"

#include "isoimage/Limits.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace isoimage {
namespace {

constexpr std::size_t kStemLength = 8;
constexpr std::size_t kExtensionLength = 3;

struct Mapped {
    std::string text;
    bool lossless = true; // only letter case changed
};

// Each character becomes a d-character: letters upper case, anything else an underscore, a run of
// those one underscore (a Hebrew word would otherwise be a row of them).
Mapped MapCharacters(std::u16string_view part, std::size_t length) {
    // The flag turns false as soon as a character is replaced or cut off, which later costs the
    // name its place in the first pass of ShortNames.
    Mapped out;
    for (char16_t c : part) {
        char mapped = '_';
        bool replaced = false;
        if (c >= u'a' && c <= u'z')
            mapped = static_cast<char>(c - u'a' + 'A');
        else if (c < 0x80 && IsShortNameCharacter(static_cast<char>(c)))
            mapped = static_cast<char>(c);
        else
            replaced = true;
        out.lossless = out.lossless && !replaced;
        // Only a replacement is dropped after an underscore; an underscore that was in the name
        // itself is kept, so "a__b" stays "A__B" while "a  b" becomes "A_B".
        if (replaced && !out.text.empty() && out.text.back() == '_')
            continue;
        out.text.push_back(mapped);
    }
    if (out.text.size() > length) {
        out.text.resize(length);
        out.lossless = false;
    }
    return out;
}

struct Candidate {
    ShortName name;
    bool lossless;
};

// The last dot divides a file name: "a.tar.gz" gives stem "A_TAR" and extension "GZ". A folder
// name is not divided, so "v1.2" becomes "V1_2".
Candidate CandidateFor(const NameToShorten& entry) {
    std::u16string_view stem = entry.name;
    std::u16string_view extension;
    bool lossless = true;
    if (!entry.folder) {
        const std::size_t dot = entry.name.rfind(u'.');
        // A dot in front is part of the stem, so ".profile" becomes "_PROFILE" with no extension.
        if (dot != std::u16string_view::npos && dot != 0) {
            stem = entry.name.substr(0, dot);
            extension = entry.name.substr(dot + 1);
            if (extension.empty())
                lossless = false; // a trailing dot is not kept
        }
    }
    Mapped s = MapCharacters(stem, kStemLength);
    Mapped e = MapCharacters(extension, kExtensionLength);
    if (s.text.empty()) {
        s.text.push_back('_');
        s.lossless = false;
    }
    return {{s.text, e.text}, lossless && s.lossless && e.lossless};
}

// The digits replace the end of the stem only as far as the eight characters require: "LONGFILE"
// with 10 gives "LONGFI10", "AB" with 1 gives "AB1".
std::string Numbered(const std::string& stem, unsigned number) {
    const std::string digits = std::to_string(number);
    std::string numbered(stem, 0, kStemLength - std::min(digits.size(), kStemLength));
    numbered.append(digits);
    return numbered;
}

} // namespace

std::string ShortName::Text() const {
    std::string text = stem;
    if (!extension.empty())
        text.append(1, '.').append(extension);
    return text;
}

bool IsShortNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::vector<ShortName> ShortNames(const std::vector<NameToShorten>& names) {
    std::vector<Candidate> candidates;
    candidates.reserve(names.size());
    for (const NameToShorten& entry : names)
        candidates.push_back(CandidateFor(entry));

    // The order of the caller must not change the outcome: names are taken in their own order.
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (names[a].name != names[b].name)
            return names[a].name < names[b].name;
        // A file and a folder of the same name would otherwise compare equal and their order would
        // be left to the sort; the file goes first.
        return names[a].folder < names[b].folder;
    });

    std::vector<ShortName> result(names.size());
    std::vector<bool> placed(names.size(), false);
    std::unordered_set<std::string> taken;
    // Legal names are settled before any mapped one, so that "a b" cannot take "A_B" from a file
    // really called that. Of "ABC" and "abc" the first in sort order wins, and the other goes on
    // to the second pass as "ABC1".
    for (std::size_t i : order) {
        if (candidates[i].lossless && taken.insert(candidates[i].name.Text()).second) {
            result[i] = candidates[i].name;
            placed[i] = true;
        }
    }
    // Where the numbering of each candidate went on, so that many names meeting in one stay quick.
    std::unordered_map<std::string, unsigned> nextNumber;
    for (std::size_t i : order) {
        if (placed[i])
            continue;
        ShortName name = candidates[i].name;
        // The counter is a reference into the map and keeps its value for the next name with the
        // same candidate. The plain candidate is tried before any number, and a number already
        // taken by another name is skipped by the loop.
        unsigned& number = nextNumber.try_emplace(name.Text(), 1).first->second;
        while (!taken.insert(name.Text()).second)
            name.stem = Numbered(candidates[i].name.stem, number++);
        result[i] = std::move(name);
    }
    return result;
}

VolumeLabels LabelsFor(std::u16string_view title) {
    VolumeLabels labels;
    // The title's own length as the limit means nothing is cut here, so the underscores at the
    // front are gone before the 32 characters are counted.
    Mapped primary = MapCharacters(title, title.size());
    std::string& p = primary.text;
    const auto notUnderscore = [](char c) { return c != '_'; };
    p.erase(p.begin(), std::find_if(p.begin(), p.end(), notUnderscore));
    p.erase(std::find_if(p.rbegin(), p.rend(), notUnderscore).base(), p.end());
    if (p.size() > kMaxPrimaryLabel)
        p.resize(kMaxPrimaryLabel);
    // The cut can leave an underscore at the end that stood inside the title before.
    while (!p.empty() && p.back() == '_')
        p.pop_back();
    labels.primary = p.empty() ? std::string(kFallbackLabel) : p;

    std::u16string& j = labels.joliet;
    const auto isHigh = [](char16_t c) { return c >= 0xD800 && c < 0xDC00; };
    const auto isLow = [](char16_t c) { return c >= 0xDC00 && c < 0xE000; };
    for (std::size_t i = 0; i < title.size(); ++i) {
        const char16_t c = title[i];
        if (isHigh(c) && i + 1 < title.size() && isLow(title[i + 1])) {
            j.push_back(c);
            j.push_back(title[++i]);
            continue;
        }
        // A lone surrogate is no UTF-16: readers garble the whole label.
        const bool lone = isHigh(c) || isLow(c);
        j.push_back(lone || c < 0x20 || kForbiddenJolietCharacters.find(c) != std::u16string_view::npos ? u'_'
                                                                                                        : c);
    }
    // With a pair in units 15 and 16, counted from 0, the label is cut to 15 units instead of 16.
    if (j.size() > kMaxJolietLabelUnits) {
        const bool cutsPair = j[kMaxJolietLabelUnits - 1] >= 0xD800 && j[kMaxJolietLabelUnits - 1] < 0xDC00 &&
                              j[kMaxJolietLabelUnits] >= 0xDC00 && j[kMaxJolietLabelUnits] < 0xE000;
        j.resize(cutsPair ? kMaxJolietLabelUnits - 1 : kMaxJolietLabelUnits);
    }
    // Blanks go after the cut, since the cut may have put one at the end.
    const auto notBlank = [](char16_t c) { return c != u' '; };
    j.erase(j.begin(), std::find_if(j.begin(), j.end(), notBlank));
    j.erase(std::find_if(j.rbegin(), j.rend(), notBlank).base(), j.end());
    if (j.empty())
        j.assign(kFallbackLabel.begin(), kFallbackLabel.end());
    return labels;
}

} // namespace isoimage
