#pragma once
// The catalog of reusable installs: the entry folders under Installs\ in the catalog home and the
// catalog file Installs\Details.ini that names them. The file holds, for entry n, the keys Install<n> of
// the sections Buttons (the entry folder's name), Descriptions and Actions (<folder name>\<file name>).
// The entries run from Install0 up to the first number without a Buttons value.
//
// Every function takes the catalog home, the folder that holds Installs\ (places::Places::catalogHome:
// the program folder, or the user's AppData\Trellis\ when that cannot be written), with its trailing
// backslash, and opens the catalog file only for the length of the call. Counts are not limited: a catalog of
// any length reads, grows and shrinks the same way. A catalog file that cannot be read, or whose text would
// not come back whole from a read, is never written: every function refuses it, naming the file. Every value
// written reads back exactly as it was given; a value is put inside quotes where the file's rules would
// otherwise drop its edge blanks or its enclosing quotes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace catalog {

struct CatalogEntry {
    std::wstring folder;
    std::wstring description;
    std::wstring action;

    friend bool operator==(const CatalogEntry&, const CatalogEntry&) = default;
};

// <catalog home>Installs\, Installs\Details.ini and Installs\TempDetails.ini.
std::wstring CatalogFolder(const std::wstring& catalogHome);
std::wstring CatalogFilePath(const std::wstring& catalogHome);
std::wstring TemporaryCatalogPath(const std::wstring& catalogHome);

// The key of entry `number`: Install0, Install1, ...
std::wstring EntryKey(std::size_t number);

// The entries in order; none when the catalog file is missing. A missing description or action reads as
// empty. Throws Failure when the file is there but cannot be read.
std::vector<CatalogEntry> ReadCatalog(const std::wstring& catalogHome);

// Why `name` cannot name an entry folder, as a sentence for the user; nullopt for a plain folder name
// that stays directly under Installs\ (not empty, no path, drive or wildcard characters, not "." or "..",
// no trailing blank or dot, no device name).
std::optional<std::wstring> FolderNameProblem(std::wstring_view name);

// Why `action` cannot give a slot its file, as the end of a sentence; nullopt for a file inside a folder
// under Installs\ (<folder>\<file>, deeper folders allowed). Anything else would make a slot's folder
// Installs\ itself, or one outside it, which a Build would copy whole.
std::optional<std::wstring> ActionProblem(std::wstring_view action);

struct NewInstall {
    // The file the user chose: its folder is copied, its name becomes the entry's action.
    std::wstring chosenFile{};
    std::wstring folderName{};
    std::wstring description{};
};

// Copies the folder that holds the chosen file, with everything below it, to Installs\<folder name>,
// cleared first, then records the entry at the first free number when the catalog file exists. Returns
// whether an entry was recorded. Throws Failure before anything is copied or deleted for a refused
// folder name, an entry folder that is a link to another folder, or a value the catalog file cannot
// store or give back whole, or a catalog file that cannot be read; and when a folder of the copy cannot be
// entered or the catalog file cannot be written.
bool AddInstall(const std::wstring& catalogHome, const NewInstall& install);

// Rewrites the catalog without the entries whose flag in `checked` is set; `checked` holds one flag per
// entry shown, entry i at index i, and entries beyond it are dropped. The values are taken from the file
// and renumbered from Install0 through Installs\TempDetails.ini, which then replaces the catalog file and
// is deleted. Returns false, changing nothing, when the catalog file is missing or `checked` is empty.
// Throws Failure, leaving the catalog file as it was and no temporary file, when the catalog file cannot
// be read or either file cannot be written.
bool RemoveEntries(const std::wstring& catalogHome, const std::vector<bool>& checked);

} // namespace catalog
