#pragma once
// Scratch folders and raw file bytes for the menu file tests.
#include "base/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace testfiles {

namespace fs = std::filesystem;

// A path as the menu file code takes it: wide text, held as UTF-8 where the system's names are bytes.
inline std::wstring PathText(const fs::path& path) {
    const std::u8string bytes = path.u8string();
    return utf16::Wide(
        utf8::Decode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

inline fs::path FsPath(std::wstring_view text) {
    const std::string bytes = utf8::Encode(utf16::Units(text));
    return fs::path(std::u8string(bytes.begin(), bytes.end()));
}

// A fresh folder under the system's temporary folder, removed with everything in it (read-only files too).
class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        path_ = fs::temp_directory_path() /
                ("menufile-test-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(path_, error))
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, error);
        fs::remove_all(path_, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& Path() const { return path_; }
    std::wstring operator/(const fs::path& name) const { return PathText(path_ / name); }

private:
    fs::path path_;
};

inline std::string ReadBytes(const std::wstring& file) {
    std::ifstream in(FsPath(file), std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << FsPath(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::wstring& file, const std::string& bytes) {
    std::ofstream out(FsPath(file), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out) << "cannot write " << FsPath(file);
}

// The names in `folder`, sorted: whatever a failed write left there shows, however it is named.
inline std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline void MakeReadOnly(const std::wstring& file) {
    fs::permissions(FsPath(file), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

// U+1F600 as the platform's wide strings hold it: a UTF-16 pair on Windows, one unit elsewhere.
inline std::wstring Emoji() {
    if constexpr (sizeof(wchar_t) == 2)
        return L"\xD83D\xDE00";
    else
        return std::wstring(1, static_cast<wchar_t>(0x1F600));
}

// Wide text as UTF-16 units, the same on every platform for text below U+10000: L"\xD83D\xDE00" gives
// the pair of U+1F600 natively too, as it does on Windows.
inline utf16::Text Units(std::wstring_view text) {
    return utf16::Text(utf16::Units(text));
}

// UTF-16 little-endian bytes of ASCII test text.
inline std::string Utf16Ascii(std::string_view ascii) {
    std::string bytes;
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// Widens ASCII test text.
inline std::wstring Wide(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

} // namespace testfiles
