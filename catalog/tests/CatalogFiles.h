#pragma once
// A maker's folder for one test, under the temp folder, and catalog files written the way a user's
// editor would write them.
#include "base/WholeFile.h"
#include "catalog/CatalogFile.h"
#include "foldertree/tests/TempTree.h"

#include <map>
#include <string>
#include <vector>

namespace catalogtest {

using Tree = std::map<std::wstring, std::string>;
using treetest::Snapshot;

// ASCII text as the bytes a test file holds.
inline std::string Bytes(const std::wstring& ascii) {
    return std::string(ascii.begin(), ascii.end());
}

// The catalog file for `entries` numbered from Install0: all buttons first, then descriptions, then
// actions, as the file's readers must not mind.
inline std::string CatalogText(const std::vector<catalog::CatalogEntry>& entries) {
    std::string text;
    const auto section = [&](const char* name, std::wstring catalog::CatalogEntry::*field) {
        text += std::string("[") + name + "]\r\n";
        for (std::size_t n = 0; n < entries.size(); ++n) {
            text += Bytes(catalog::EntryKey(n)) + "=" + Bytes(entries[n].*field) + "\r\n";
        }
    };
    section("Buttons", &catalog::CatalogEntry::folder);
    section("Descriptions", &catalog::CatalogEntry::description);
    section("Actions", &catalog::CatalogEntry::action);
    return text;
}

// Entry n: folder "Setup<n>", description "Install number <n>", action "Setup<n>\setup.exe".
inline catalog::CatalogEntry Numbered(std::size_t n) {
    const std::wstring folder = L"Setup" + std::to_wstring(n);
    return {folder, L"Install number " + std::to_wstring(n), folder + L"\\setup.exe"};
}

inline std::vector<catalog::CatalogEntry> NumberedEntries(std::size_t count) {
    std::vector<catalog::CatalogEntry> entries;
    for (std::size_t n = 0; n < count; ++n) {
        entries.push_back(Numbered(n));
    }
    return entries;
}

// The maker's folder: Root() with a trailing backslash, the catalog in Installs\ below it.
class ProgramFolder : public treetest::TempTree {
public:
    std::wstring Folder() const { return Root() + L"\\"; }
    void WriteCatalog(const std::string& text) const { MakeFile(L"Installs\\Details.ini", text); }
    void WriteCatalog(const std::vector<catalog::CatalogEntry>& entries) const {
        WriteCatalog(CatalogText(entries));
    }
    std::string CatalogBytes() const {
        return wholefile::Read(catalog::CatalogFilePath(Folder())).value_or("<missing>");
    }
    std::vector<catalog::CatalogEntry> Entries() const { return catalog::ReadCatalog(Folder()); }
    // A folder to add from, outside the catalog: Pack\setup.exe with sub-folders, an empty one included.
    std::wstring MakePack() const {
        MakeFile(L"Pack\\setup.exe", "MZ setup");
        MakeFile(L"Pack\\readme.txt", "read me");
        MakeFile(L"Pack\\data\\one.dat", "one");
        MakeFile(L"Pack\\data\\deep\\two.dat", "two");
        MakeFolder(L"Pack\\Empty");
        return Path(L"Pack\\setup.exe");
    }
};

} // namespace catalogtest
