/*
 * Reads a whole file into a string, and replaces one by way of a temporary file beside it. Both
 * look at the file's status first: a missing file is an ordinary answer for a read and a fit
 * target for a write, while a folder or a failed status is a failure. The failures name the path
 * through DisplayPath.
 */
#include "menufile/WholeFile.h"

#include "menufile/Utf8.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace wholefile {

ReadFailure::ReadFailure(const fs::path& file) : Failure(L"Unable to read " + DisplayPath(file)) {}

WriteFailure::WriteFailure(const fs::path& file)
    : Failure(L"Unable to write to " + DisplayPath(file)), path_(file) {}

std::wstring DisplayPath(const fs::path& file) {
#ifdef _WIN32
    return file.wstring();
#else
    const std::u8string bytes = file.u8string();
    return utf8::Decode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
#endif
}

std::optional<std::string> Read(const fs::path& file) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    // Tested before the error code, because the status of a missing file may come with an error
    // set as well.
    if (status.type() == fs::file_type::not_found)
        return std::nullopt;
    // On some systems a folder opens as a stream and fails only when it is read, so it is refused
    // here.
    if (error || status.type() == fs::file_type::directory)
        throw ReadFailure(file);
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ReadFailure(file);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        throw ReadFailure(file);
    return bytes;
}

fs::path TemporaryPathFor(const fs::path& file) {
    fs::path temporary = file;
    // Added after the extension, so "a.Lum" becomes "a.Lum.tmp" in the same folder, where the
    // rename need not cross file systems.
    temporary += ".tmp";
    return temporary;
}

void Replace(const fs::path& file, std::string_view bytes) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (status.type() != fs::file_type::not_found) {
        // Renaming over a read-only file succeeds on some systems: it must fail as a write to it would.
        if (error || status.type() != fs::file_type::regular ||
            (status.permissions() & fs::perms::owner_write) == fs::perms::none)
            throw WriteFailure(file);
    }

    const fs::path temporary = TemporaryPathFor(file);
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            out.flush();
            // Closed before the state is tested, so that an error that shows only at closing still
            // counts as a failed write.
            out.close();
            written = !out.fail();
        }
    }
    if (written) {
        fs::rename(temporary, file, error);
        if (!error)
            return;
    }
    // Reached when the writing or the rename failed. An error of the removal itself is dropped,
    // and the caller gets the WriteFailure either way.
    fs::remove(temporary, error);
    throw WriteFailure(file);
}

} // namespace wholefile
