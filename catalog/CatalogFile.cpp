/*
 * Reads, extends and shrinks the list of installs kept in Details.ini, and judges the folder names
 * and actions that belong in it. No state is kept between calls: a function that needs the file
 * loads it afresh and finds the entries by counting up from Install0 until Buttons has no value.
 * Changes go first into a loaded copy or a temporary twin, where WriteValue reads each value back,
 * and the catalog on disk is replaced as the last step. Refusals raised here end by telling the
 * user what became of the request.
 */
#include "catalog/CatalogFile.h"

#include "base/Failure.h"
#include "base/PathText.h"
#include "base/UnencodableText.h"
#include "base/WholeFile.h"
#include "foldertree/General.h"
#include "foldertree/LongPath.h"
#include "menufile/ProfileFile.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cwctype>

namespace catalog {

namespace {

// `name` is looked up in the file, while `field` appears in refusals, so the user reads of a
// folder name and not of Buttons.
struct Section {
    std::wstring_view name;
    // What the user calls its value.
    std::wstring_view field;
};
// This section decides how many entries there are: the first number without a value here ends the
// list, whatever the other two sections hold.
constexpr Section kButtons{L"Buttons", L"folder name"};
constexpr Section kDescriptions{L"Descriptions", L"description"};
constexpr Section kActions{L"Actions", L"file name"};
// In the order Remove writes them.
constexpr std::array kSections{kButtons, kDescriptions, kActions};

// What follows the reason in a refusal.
constexpr std::wstring_view kNotAdded = L"The install was not added";
constexpr std::wstring_view kNoneRemoved = L"No item was removed";
constexpr std::wstring_view kLeftAndNotAdded =
    L"The catalog file was left as it was and the install was not added";
constexpr std::wstring_view kLeftAndNoneRemoved =
    L"The catalog file was left as it was and no item was removed";
constexpr std::wstring_view kListEmpty =
    L"The list of installs stays empty, and Add and Remove are off until the file can be read";

// The UTF-8 byte order mark. RemoveEntries looks for it at the start of the catalog and begins the
// twin with the same bytes, or with none.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The catalog file as it is on disk. One that cannot be read whole is never written, since a write would
// replace entries nobody has seen: Failure, the reason followed by `outcome`.
profile::ProfileFile LoadCatalogFile(const std::wstring& catalogHome, std::wstring_view outcome) {
    try {
        return profile::ProfileFile::Load(CatalogFilePath(catalogHome));
    } catch (const Failure& failure) {
        throw Failure(failure.Text() + L". " + std::wstring(outcome));
    }
}

// The count is also the first free number: with Install0 and Install1 present it is 2, and
// AddInstall writes Install2. A gap ends the count, just as it ends ReadCatalog's list.
std::size_t CountEntries(const profile::ProfileFile& file) {
    std::size_t count = 0;
    while (!file.ReadString(kButtons.name, EntryKey(count), L"").empty()) {
        ++count;
    }
    return count;
}

bool IsDeviceName(std::wstring_view name) {
    // The system takes these as devices whatever follows the first dot.
    std::wstring base(name.substr(0, name.find(L'.')));
    // Blanks before the dot do not hide a device: "nul .txt" is cut to "nul ", then "nul", and
    // matches as NUL after upper-casing.
    while (!base.empty() && base.back() == L' ') {
        base.pop_back();
    }
    std::transform(base.begin(), base.end(), base.begin(), [](wchar_t c) { return std::towupper(c); });
    if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL" || base == L"CONIN$" ||
        base == L"CONOUT$") {
        return true;
    }
    // COM1 to COM9 and LPT1 to LPT9 match; COM0 and COM10 do not, the latter because the base must
    // be four characters long.
    return base.size() == 4 && (base.starts_with(L"COM") || base.starts_with(L"LPT")) && base[3] >= L'1' &&
           base[3] <= L'9';
}

// Writes the value so that a read gives back exactly the value. A read drops the blanks around a value and
// then one pair of enclosing quotes, so a value that would lose either goes inside one more pair of quotes.
void WriteValue(profile::ProfileFile& file, const Section& section, const std::wstring& key,
                const std::wstring& value, std::wstring_view outcome) {
    const std::wstring field(section.field);
    try {
        file.WriteString(section.name, key, value);
        // The read shows whether the plain form survives. A value of "a" with its quotes would
        // come back as a bare a, so it is stored with two pairs, of which the read drops one.
        if (file.ReadString(section.name, key, L"") != value) {
            file.WriteString(section.name, key, L"\"" + value + L"\"");
        }
    } catch (const UnencodableText& refused) {
        throw Failure(L"The " + field + L" holds " + UnencodableText::DescribeCharacter(refused.Character()) +
                      L", which the catalog file cannot store. " + std::wstring(outcome));
    } catch (const profile::OverlongValue& refused) {
        throw Failure(L"The " + field + L" holds " + refused.Describe(L"catalog file") + L". " +
                      std::wstring(outcome));
    }
    // Checks whichever form was stored last. A value that neither form gives back is refused here,
    // before the caller reaches Save.
    if (file.ReadString(section.name, key, L"") != value) {
        throw Failure(L"The " + field + L" is too long for the catalog file to give it back whole. " +
                      std::wstring(outcome));
    }
}

// Clearing a link would empty the folder it leads to, outside the catalog.
void RefuseLinkedFolder(const std::wstring& entryFolder) {
    // A folder that does not exist yet passes. INVALID_FILE_ATTRIBUTES has all bits set, so
    // without the first test a missing folder would look like a link and every new install would
    // be refused.
    const DWORD attributes = GetFileAttributesW(foldertree::PlatformPath(entryFolder).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        throw Failure(entryFolder + L" is a link to another folder. It was left as it is and the install was "
                                    L"not added");
    }
}

// The temporary twin exists only while Remove runs, however Remove ends.
class TemporaryFile {
public:
    explicit TemporaryFile(std::wstring path) : path_(std::move(path)) {}
    // The result is ignored: there may be no file to delete if creating the twin failed, and a
    // destructor may be running while a Failure is on its way out.
    ~TemporaryFile() { DeleteFileW(path_.c_str()); }
    // A copy would delete the file when it went out of scope, while the first object still needs
    // it.
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

private:
    std::wstring path_;
};

} // namespace

std::wstring CatalogFolder(const std::wstring& catalogHome) {
    return catalogHome + L"Installs\\";
}

std::wstring CatalogFilePath(const std::wstring& catalogHome) {
    return CatalogFolder(catalogHome) + L"Details.ini";
}

std::wstring TemporaryCatalogPath(const std::wstring& catalogHome) {
    return CatalogFolder(catalogHome) + L"TempDetails.ini";
}

std::wstring EntryKey(std::size_t number) {
    return L"Install" + std::to_wstring(number);
}

std::vector<CatalogEntry> ReadCatalog(const std::wstring& catalogHome) {
    const profile::ProfileFile file = LoadCatalogFile(catalogHome, kListEmpty);
    std::vector<CatalogEntry> entries;
    if (!file.Exists()) {
        return entries;
    }
    // No upper limit is needed, since a missing key reads as the empty default and ends the loop.
    // An empty description or action does not end it; the entry is kept with that field empty.
    for (std::size_t n = 0;; ++n) {
        const std::wstring key = EntryKey(n);
        std::wstring folder = file.ReadString(kButtons.name, key, L"");
        if (folder.empty()) {
            return entries;
        }
        entries.push_back({std::move(folder), file.ReadString(kDescriptions.name, key, L""),
                           file.ReadString(kActions.name, key, L"")});
    }
}

std::optional<std::wstring> FolderNameProblem(std::wstring_view name) {
    if (name.empty()) {
        return L"No folder name was given, so the install was not added.";
    }
    const auto refuse = [name](std::wstring_view why) {
        return L"\"" + std::wstring(name) + L"\" cannot be the name of the install's folder: " +
               std::wstring(why) + L". The install was not added.";
    };
    // The tests run in order and the first match gives the reason: C:\Tools is refused here for
    // its backslash, a bare C: further down for its colon.
    if (name.find_first_of(L"\\/") != std::wstring_view::npos) {
        return refuse(L"give the name of one folder inside Installs, without \\ or /");
    }
    if (name == L"." || name == L"..") {
        return refuse(L"it names no folder of its own");
    }
    if (name.find(L':') != std::wstring_view::npos) {
        return refuse(L"a folder name holds no drive and no colon");
    }
    if (name.find_first_of(L"<>\"|?*") != std::wstring_view::npos) {
        return refuse(L"a folder name holds none of < > \" | ? *");
    }
    if (std::any_of(name.begin(), name.end(), [](wchar_t c) { return c < L' '; })) {
        return refuse(L"it holds a control character");
    }
    // Ordinary Windows path handling drops trailing blanks and dots, so "Tools." could end up
    // meaning the folder Tools. back() needs the test for an empty name at the top.
    if (name.back() == L' ' || name.back() == L'.') {
        return refuse(L"a folder name does not end in a blank or a dot");
    }
    if (IsDeviceName(name)) {
        return refuse(L"it is the name of a device");
    }
    return std::nullopt;
}

std::optional<std::wstring> ActionProblem(std::wstring_view action) {
    if (action.empty()) {
        return L"the catalog gives it no file to start";
    }
    const std::wstring notInside =
        L"its file \"" + std::wstring(action) + L"\" does not lie inside a folder of Installs";
    if (action.find_first_of(L"/:") != std::wstring_view::npos) {
        return notInside;
    }
    std::size_t parts = 0;
    // Walks the parts between backslashes. For Tools\run.exe, begin goes 0, 6, npos and parts ends
    // at 2; run.exe alone gives 1 and is refused below.
    for (std::size_t begin = 0; begin != std::wstring_view::npos; ++parts) {
        const std::size_t end = action.find(L'\\', begin);
        // Empty, ".", ".." and the like name no folder or file of their own.
        if (action.substr(begin, end - begin).find_first_not_of(L". ") == std::wstring_view::npos) {
            return notInside;
        }
        begin = end == std::wstring_view::npos ? end : end + 1;
    }
    if (parts < 2) {
        return notInside;
    }
    return std::nullopt;
}

bool AddInstall(const std::wstring& catalogHome, const NewInstall& install) {
    if (const std::optional<std::wstring> problem = FolderNameProblem(install.folderName)) {
        throw Failure(*problem);
    }
    const std::wstring entryFolder = CatalogFolder(catalogHome) + install.folderName;
    RefuseLinkedFolder(entryFolder);

    // The entry is made ready before the copy, so that a catalog file that cannot be read or a value it
    // cannot give back stops Add before anything changes on disk.
    profile::ProfileFile file = LoadCatalogFile(catalogHome, kLeftAndNotAdded);
    // Taken once, before the copy, so that preparing the entry, saving it and the returned value
    // all agree. Without a catalog file the folder is still copied, but nothing is recorded.
    const bool record = file.Exists();
    if (record) {
        const std::wstring key = EntryKey(CountEntries(file));
        WriteValue(file, kButtons, key, install.folderName, kNotAdded);
        WriteValue(file, kDescriptions, key, install.description, kNotAdded);
        // The folder name is the new one, not the one the file came from: D:\Setup\run.exe added
        // as Tools is recorded as Tools\run.exe.
        WriteValue(file, kActions, key,
                   install.folderName + L"\\" + pathtext::FileNamePart(install.chosenFile), kNotAdded);
    }
    // Copying comes before Save, so a copy that throws leaves the catalog without an entry for an
    // incomplete folder.
    foldertree::CopyTree(pathtext::FolderPart(install.chosenFile), entryFolder, true);
    if (record) {
        file.Save();
    }
    return record;
}

bool RemoveEntries(const std::wstring& catalogHome, const std::vector<bool>& checked) {
    const std::wstring path = CatalogFilePath(catalogHome);
    // With no flags no row would be kept, and the rewrite below would replace the catalog with one
    // that has no entries.
    if (checked.empty()) {
        return false;
    }
    const profile::ProfileFile file = LoadCatalogFile(catalogHome, kLeftAndNoneRemoved);
    if (!file.Exists()) {
        return false;
    }
    const std::wstring temporaryPath = TemporaryCatalogPath(catalogHome);
    // Declared outside the try block, so the twin is deleted after the last step has read it, and
    // equally when a Failure leaves the function.
    TemporaryFile temporary(temporaryPath);
    try {
        // A new twin in the catalog's own text encoding; nothing left from an earlier run stays in it.
        const bool utf8 = file.Bytes().starts_with(kUtf8Mark);
        wholefile::Replace(temporaryPath, utf8 ? kUtf8Mark : std::string_view{});
        profile::ProfileFile rewritten = profile::ProfileFile::LoadForWriting(temporaryPath);
        // Counts the entries written so far and so gives the new number. With flags {false, true,
        // false}, row 0 stays Install0, row 1 is skipped and row 2 becomes Install1.
        std::size_t kept = 0;
        for (std::size_t row = 0; row < checked.size(); ++row) {
            if (checked[row]) {
                continue;
            }
            for (const Section& section : kSections) {
                WriteValue(rewritten, section, EntryKey(kept),
                           file.ReadString(section.name, EntryKey(row), L""), kNoneRemoved);
            }
            ++kept;
        }
        // The twin must be saved before it is read back from disk on the next line; until that
        // Replace the catalog itself has not been touched.
        rewritten.Save();
        wholefile::Replace(path, wholefile::Read(temporaryPath).value_or(std::string()));
    } catch (const wholefile::WriteFailure& failure) {
        // Path() tells the user which of the two files could not be written. A Failure from
        // WriteValue is not caught here and keeps its own text.
        throw Failure(L"Unable to write to " + failure.Path() +
                      L". The catalog file was left as it was and no item was removed");
    }
    return true;
}

} // namespace catalog
