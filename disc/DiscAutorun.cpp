#include "disc/DiscAutorun.h"

#include "base/PathText.h"
#include "base/WholeFile.h"
#include "menufile/AutorunFile.h"
#include "picturecheck/IconFile.h"

#include <cstdint>
#include <span>

#include <windows.h>

namespace disc {
namespace {

// Far beyond the largest icon Windows shows (a few 256-pixel images); the check reads the whole file.
constexpr std::uint64_t kMaxIconBytes = 4 * 1024 * 1024;

bool HasIconExtension(const std::wstring& path) {
    const std::wstring name = pathtext::FileNamePart(path);
    if (name.size() < 5) {
        return false;
    }
    std::wstring extension = name.substr(name.size() - 4);
    for (wchar_t& c : extension) {
        c = c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
    }
    return extension == L".ico";
}

} // namespace

std::wstring DiscIconOnDisc(const Project& project) {
    const std::wstring& icon = project.menu.discIconPath;
    return icon.empty() ? std::wstring() : pathtext::FileNamePart(icon);
}

std::optional<std::wstring> DiscIconRefusal(const Project& project) {
    const std::wstring& icon = project.menu.discIconPath;
    if (icon.empty()) {
        return std::nullopt;
    }
    if (!FileExists(icon)) {
        return L"the disc icon " + icon + L" is missing.";
    }
    if (!HasIconExtension(icon)) {
        return L"the disc icon " + icon + L" is not an .ico file.";
    }
    if (FileSize(icon) > kMaxIconBytes) {
        return L"the disc icon " + icon + L" is larger than the 4 MB an icon file may have.";
    }
    std::optional<std::string> bytes;
    try {
        bytes = wholefile::Read(icon);
    } catch (const wholefile::ReadFailure& failure) {
        return L"the disc icon " + icon + L" cannot be read: " + failure.Text();
    }
    if (!bytes) {
        return L"the disc icon " + icon + L" is missing.";
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
    if (!picturecheck::CheckIconFile(std::span<const std::uint8_t>(data, bytes->size()))) {
        return L"the disc icon " + icon + L" holds no image Windows could show.";
    }
    return std::nullopt;
}

void WriteDiscAutorun(const Project& project, const std::wstring& source) {
    const std::wstring icon = DiscIconOnDisc(project);
    const std::wstring target = project.PathOf(L"Autorun.inf");
    // A project kept in the program folder itself: the program's own file is a source, never written.
    if (CompareStringOrdinal(target.c_str(), -1, source.c_str(), -1, TRUE) == CSTR_EQUAL) {
        return;
    }
    const std::string bytes =
        menufile::DiscAutorunBytes(source, {project.menu.title, icon.empty() ? L"installer.exe" : icon});
    // A rebuild leaves the disc's file as it is when it already says the same.
    if (wholefile::Read(target) != bytes) {
        wholefile::Replace(target, bytes);
    }
}

} // namespace disc
