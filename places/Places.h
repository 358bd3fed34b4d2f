#pragma once
// Where Trellis keeps what is not a project's own: new projects, the catalog of installs and its settings
// file. All of it beside the program while the program folder can be written, as a copy unpacked anywhere
// has it; otherwise (a program under Program Files) in the user's own folders. No window in it.
#include <optional>
#include <string>

namespace places {

// The user's own folders, each with a trailing backslash.
struct UserFolders {
    std::wstring documents; // where "Trellis Projects" goes
    std::wstring appData;   // the roaming application data, where "Trellis\" goes
};

// The signed-in user's folders as the system names them. Throws Failure when it names none.
UserFolders TheUsersFolders();

struct Places {
    std::wstring programFolder; // trailing backslash
    bool programFolderWritable = true;
    std::wstring projectsFolder; // where New makes a project; trailing backslash
    std::wstring catalogHome;    // the folder that holds Installs\ (the catalog); trailing backslash
    std::wstring settingsFile;   // the recent projects and what Trellis told the user
};

inline constexpr std::wstring_view kProjectsFolderName = L"Trellis Projects";
inline constexpr std::wstring_view kSettingsFileName = L"Trellis.ini";

// The places of a program in `programFolder` (trailing backslash): the program folder itself when a file
// can be made and deleted there, else `user`'s "Documents\Trellis Projects\" for projects and
// "AppData\Trellis\" for the catalog and the settings file. Makes nothing.
Places FindPlaces(const std::wstring& programFolder, const UserFolders& user);
// The same with the signed-in user's folders, asked for only when they are needed.
Places FindPlaces(const std::wstring& programFolder);

// Makes the folders the places name. When the catalog lives away from the program folder and has no
// Installs\ yet, the first start copies the program folder's catalog there, whole or not at all. Throws
// Failure naming the folder that could not be made or copied.
void PreparePlaces(const Places& places);

// The one message saying where projects and the catalog are kept.
std::wstring PlacesText(const Places& places);

// PlacesText while the user has not been told these places yet; nullopt once told. After showing it, the
// caller remembers that with RememberPlacesTold, in the settings file, written all or nothing. Throws
// Failure naming the settings file when it cannot be read or written.
std::optional<std::wstring> PlacesNotice(const Places& places);
void RememberPlacesTold(const Places& places);

// FindPlaces and PreparePlaces, as the program does them at its start.
Places PlacesAtStart(const std::wstring& programFolder);

// The folder of a new project `name` in the projects folder, without a trailing backslash.
std::wstring NewProjectFolder(const Places& places, const std::wstring& name);

} // namespace places
