/*
 * Tests whether the program folder can be written and derives the other places from the answer.
 * That answer travels in the Places value: PreparePlaces uses it to decide whether folders must be
 * made and the catalog copied, and PlacesText to choose its wording. At the start the places are
 * found first and prepared second. The notice works by comparing the current folders with those
 * last stored in the settings file, so it returns when either folder changes.
 */
#include "places/Places.h"

#include "base/Failure.h"
#include "base/PathText.h"
#include "disc/Project.h"
#include "disc/ProjectPlace.h"
#include "foldertree/General.h"
#include "foldertree/PlatformFailure.h"
#include "menufile/ProfileFile.h"

#include <windows.h>

#include <shlobj.h>

namespace places {
namespace {

// These names are looked up in settings files already written; under other names the stored
// folders would not be found and the notice would show again.
constexpr std::wstring_view kToldSection = L"Places";
constexpr std::wstring_view kToldProjects = L"ProjectsTold";
constexpr std::wstring_view kToldCatalog = L"CatalogTold";

// KF_FLAG_CREATE has Windows make the folder if it is missing. A failed call and a null path both
// end as an empty string, which throws.
std::wstring KnownFolder(REFKNOWNFOLDERID id, std::wstring_view what) {
    PWSTR path = nullptr;
    const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &path);
    std::wstring folder = SUCCEEDED(result) && path != nullptr ? std::wstring(path) : std::wstring();
    // The path is Windows' own allocation and is freed here on success and failure alike, after
    // the copy above and before the throw below.
    CoTaskMemFree(path);
    if (folder.empty()) {
        throw Failure(L"Windows names no " + std::wstring(what) +
                      L" folder for this user, where Trellis keeps what it cannot keep beside the program.");
    }
    return pathtext::WithTrailingBackslash(folder);
}

// A folder already there counts as success, so this can run at each start. CreateDirectoryW makes
// just the last part of a path, so the parent must exist.
void MakeFolder(const std::wstring& folder) {
    const std::wstring spelt = disc::ProjectFolderSpelling(folder);
    if (disc::FolderExists(spelt)) {
        return;
    }
    if (!CreateDirectoryW(spelt.c_str(), nullptr)) {
        throw Failure(L"Trellis cannot make the folder " + spelt + L": " +
                      foldertree::PlatformFailure(GetLastError()).Text());
    }
}

// The program folder's catalog copied to `home`, through a folder beside the target that is renamed only
// once the copy is whole.
void CopyCatalog(const std::wstring& from, const std::wstring& home) {
    const std::wstring target = home + L"Installs";
    const std::wstring partial = home + L"Installs.copying";
    // Clears what an interrupted earlier copy may have left, so that its files do not mix with the
    // new ones.
    foldertree::DeleteTree(partial);
    // Removes the partial copy, then returns the Failure for the caller to throw. Where
    // GetLastError supplies the reason, it is read as the argument, before the deletion can change
    // it.
    const auto refuse = [&](const std::wstring& reason) {
        foldertree::DeleteTree(partial);
        return Failure(L"Trellis could not copy the catalog " + from + L" to " + target + L": " + reason +
                       L" Nothing was copied.");
    };
    foldertree::TreeFailures failures;
    try {
        foldertree::CopyTree(from, partial, false, &failures);
    } catch (const Failure& failure) {
        throw refuse(failure.Text());
    }
    // CopyTree can report trouble by throwing or by filling this list. A single entry discards the
    // whole copy, and the first one is quoted.
    if (!failures.empty()) {
        throw refuse(failures.front().path + L": " + failures.front().reason);
    }
    // Both names lie in the same folder, so this is a plain rename, and MoveFileW does not replace
    // an existing target. PreparePlaces takes the presence of Installs as proof of a finished
    // copy, so that name must not appear earlier.
    if (!MoveFileW(partial.c_str(), target.c_str())) {
        throw refuse(foldertree::PlatformFailure(GetLastError()).Text());
    }
}

} // namespace

UserFolders TheUsersFolders() {
    return {KnownFolder(FOLDERID_Documents, L"Documents"), KnownFolder(FOLDERID_RoamingAppData, L"AppData")};
}

Places FindPlaces(const std::wstring& programFolder, const UserFolders& user) {
    Places places;
    places.programFolder = pathtext::WithTrailingBackslash(programFolder);
    places.programFolderWritable = disc::CanWriteIn(disc::ProjectFolderSpelling(programFolder));
    // `user` is read in the other branch alone, which lets the overload below pass empty folders
    // when the program folder is writable.
    if (places.programFolderWritable) {
        places.projectsFolder = places.programFolder;
        places.catalogHome = places.programFolder;
        places.settingsFile = places.programFolder + std::wstring(kSettingsFileName);
    } else {
        const std::wstring home = pathtext::WithTrailingBackslash(user.appData) + L"Trellis\\";
        places.projectsFolder =
            pathtext::WithTrailingBackslash(user.documents) + std::wstring(kProjectsFolderName) + L"\\";
        places.catalogHome = home;
        places.settingsFile = home + std::wstring(kSettingsFileName);
    }
    return places;
}

Places FindPlaces(const std::wstring& programFolder) {
    // Testing first keeps a program in a writable folder from failing just because Windows names
    // no Documents or AppData folder.
    if (disc::CanWriteIn(disc::ProjectFolderSpelling(programFolder))) {
        return FindPlaces(programFolder, UserFolders{});
    }
    return FindPlaces(programFolder, TheUsersFolders());
}

void PreparePlaces(const Places& places) {
    if (places.programFolderWritable) {
        return;
    }
    MakeFolder(places.projectsFolder);
    // Must come before CopyCatalog, which creates its partial folder inside this one.
    MakeFolder(places.catalogHome);
    const std::wstring programCatalog = places.programFolder + L"Installs";
    // An Installs folder already in the user's place is left as it is, so installs kept there
    // survive later starts. Later changes to the program folder's catalog are therefore not
    // carried over.
    if (!disc::FolderExists(places.catalogHome + L"Installs") && disc::FolderExists(programCatalog)) {
        CopyCatalog(programCatalog, places.catalogHome);
    }
}

Places PlacesAtStart(const std::wstring& programFolder) {
    Places places = FindPlaces(programFolder);
    PreparePlaces(places);
    return places;
}

std::wstring PlacesText(const Places& places) {
    const std::wstring catalog = places.catalogHome + L"Installs\\";
    if (places.programFolderWritable) {
        return L"Trellis keeps new projects beside the program, in " + places.projectsFolder +
               L", and its catalog of installs in " + catalog +
               L". A project elsewhere opens and builds where it is.";
    }
    return L"Trellis cannot write in its program folder " + places.programFolder +
           L", so it keeps new projects in " + places.projectsFolder + L" and its catalog of installs in " +
           catalog + L". A project elsewhere opens and builds where it is.";
}

std::optional<std::wstring> PlacesNotice(const Places& places) {
    const profile::ProfileFile settings = profile::ProfileFile::Load(places.settingsFile);
    if (settings.ReadString(kToldSection, kToldProjects, L"") == places.projectsFolder &&
        settings.ReadString(kToldSection, kToldCatalog, L"") == places.catalogHome) {
        return std::nullopt;
    }
    return PlacesText(places);
}

void RememberPlacesTold(const Places& places) {
    // Stores the same two values that PlacesNotice compares, in one write.
    profile::WriteProfileStrings(
        places.settingsFile,
        {{{std::wstring(kToldSection), std::wstring(kToldProjects), places.projectsFolder},
          {std::wstring(kToldSection), std::wstring(kToldCatalog), places.catalogHome}}});
}

std::wstring NewProjectFolder(const Places& places, const std::wstring& name) {
    return disc::ProjectFolderSpelling(places.projectsFolder + name);
}

} // namespace places
