/*
 * Finds and changes single values in the bytes of a profile without rebuilding it. Read and Write
 * share one path: ForEachLine splits the bytes, Interpret classifies each line, and Locate
 * remembers the offsets of the first matching section and key. Write then replaces or inserts just
 * the bytes concerned, so comments, blank lines, spacing and the order of everything else survive.
 * All syntax is ASCII, so other UTF-8 bytes pass through as they are.
 */
#include "menufile/ProfileText.h"

#include <stdexcept>

namespace profile {

namespace {

constexpr std::string_view kNewLine = "\r\n";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Folds ASCII letters only and ignores the locale, so the bytes of multi-byte characters are
// compared exactly.
char FoldCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    }
    return true;
}

// One line: its text is [begin, end); the next line starts at next (end == next at the end of the bytes
// without a line end).
struct Line {
    std::size_t begin;
    std::size_t end;
    std::size_t next;
};

enum class LineKind { Other, Section, Key };

// `name` is a view into the scanned bytes and must not be used after they change.
struct LineMeaning {
    LineKind kind = LineKind::Other;
    std::string_view name;
    std::size_t valueBegin = 0; // offset in the bytes, just after the '=' of a key line
};

LineMeaning Interpret(std::string_view bytes, const Line& line) {
    const std::string_view text = bytes.substr(line.begin, line.end - line.begin);
    std::size_t first = 0;
    while (first < text.size() && IsBlank(text[first]))
        ++first;
    if (first == text.size() || text[first] == ';')
        return {};
    if (text[first] == '[') {
        // Text after the ']' is ignored, and a missing ']' is tolerated: find gives npos and the
        // rest of the line becomes the name, so "[Title" opens Title as well.
        const std::string_view rest = text.substr(first + 1);
        return {LineKind::Section, TrimBlanks(rest.substr(0, rest.find(']'))), 0};
    }
    // The first '=' separates, so "a=b=c" is key "a" with value "b=c". A line without one is
    // neither key nor section and is left alone.
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return {};
    // `equals` counts from the start of the line, the result from the start of the bytes:
    // "Caption=Hi" at offset 100 has its '=' at 7 and its value at 108.
    return {LineKind::Key, TrimBlanks(text.substr(0, equals)), line.begin + equals + 1};
}

// Calls `visit` for each line until it returns false.
template <typename Visit> void ForEachLine(std::string_view bytes, Visit visit) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // Stops at either character, so a lone CR or LF ends a line too. The pair CR LF counts
        // once: in "A\r\nB" the first line is [0, 1) and the next starts at 3.
        const std::size_t end = bytes.find_first_of(kNewLine, pos);
        if (end == std::string_view::npos) {
            visit(Line{pos, bytes.size(), bytes.size()});
            return;
        }
        std::size_t next = end + 1;
        if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n')
            ++next;
        if (!visit(Line{pos, end, next}))
            return;
        pos = next;
    }
}

struct Location {
    std::optional<Line> header;      // of the first matching section
    std::optional<Line> key;         // the first matching key line inside it
    std::size_t valueBegin = 0;      // of that key line
    std::optional<Line> lastKeyLine; // of that section, when the key is missing
};

// Only the first section of the given name is searched. A second one with the same name is not
// reached, and of two equal keys the first wins, so Read and Write agree on the line.
Location Locate(std::string_view bytes, std::string_view section, std::string_view key) {
    Location found;
    ForEachLine(bytes, [&](const Line& line) {
        const LineMeaning meaning = Interpret(bytes, line);
        if (meaning.kind == LineKind::Section) {
            if (found.header)
                return false; // the first matching section has ended
            if (SameName(meaning.name, section))
                found.header = line;
        } else if (meaning.kind == LineKind::Key && found.header) {
            if (SameName(meaning.name, key)) {
                found.key = line;
                found.valueBegin = meaning.valueBegin;
                return false;
            }
            // Kept so that Write can add a missing key straight after the section's last one.
            found.lastKeyLine = line;
        }
        return true;
    });
    return found;
}

bool EndsWithLineEnd(std::string_view bytes) {
    return !bytes.empty() && (bytes.back() == '\r' || bytes.back() == '\n');
}

// Keeps out names that would break the line syntax or could not be found again by Locate.
void RequireName(std::string_view name, std::string_view forbidden, const char* what) {
    if (name.empty() || name.find_first_of(forbidden) != std::string_view::npos)
        throw std::invalid_argument(what);
}

} // namespace

std::size_t ProfileText::FindForbiddenValueByte(std::string_view value) {
    return value.find_first_of(std::string_view("\r\n\0", 3));
}

std::string_view ProfileText::Unwrapped(std::string_view rawValue) {
    std::string_view value = TrimBlanks(rawValue);
    // One pair of equal quotes is removed, and blanks inside it stay. The size test keeps a single
    // quote character from being taken as both ends of a pair.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

std::optional<std::string> ProfileText::Read(std::string_view section, std::string_view key) const {
    const Location found = Locate(bytes_, TrimBlanks(section), TrimBlanks(key));
    if (!found.key)
        return std::nullopt;
    return std::string(
        Unwrapped(std::string_view(bytes_).substr(found.valueBegin, found.key->end - found.valueBegin)));
}

void ProfileText::Write(std::string_view section, std::string_view key, std::string_view value) {
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    RequireName(section, std::string_view("]\r\n\0", 4), "profile section name");
    RequireName(key, std::string_view("=\r\n\0", 4), "profile key name");
    // Interpret would take such a line for a comment or a section header, so the key could never
    // be read back.
    if (key.front() == ';' || key.front() == '[')
        throw std::invalid_argument("profile key name");
    if (FindForbiddenValueByte(value) != std::string_view::npos)
        throw std::invalid_argument("profile value");

    const Location found = Locate(bytes_, section, key);
    if (found.key) {
        // Replaces everything from just after the '=' to the line end, old blanks and quotes
        // included, and keeps the key's spelling and the line end itself.
        bytes_.replace(found.valueBegin, found.key->end - found.valueBegin, value);
        return;
    }
    std::string added;
    if (found.header) {
        // Inserting after the last key, not before the next header, leaves blank lines and
        // comments that close the section below the new key. A section without keys gets it right
        // under its header.
        const Line& after = found.lastKeyLine ? *found.lastKeyLine : *found.header;
        // Without this break the new key would be glued to that line: "A=1" at the end of the file
        // would become "A=1B=2".
        if (after.end == after.next)
            added += kNewLine; // that line ends the file without a line end
        added.append(key).append("=").append(value).append(kNewLine);
        bytes_.insert(after.next, added);
        return;
    }
    // The section is missing, so it goes to the end of the file, on a line of its own. An empty
    // text needs no break first.
    if (!bytes_.empty() && !EndsWithLineEnd(bytes_))
        added += kNewLine;
    added.append("[").append(section).append("]").append(kNewLine);
    added.append(key).append("=").append(value).append(kNewLine);
    bytes_ += added;
}

} // namespace profile
