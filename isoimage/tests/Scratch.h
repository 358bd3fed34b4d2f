#pragma once
// For the image tests: a folder of their own under the temporary folder, removed with everything in
// it, and files of random bytes.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace posixfolder {

class Scratch {
public:
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "isoimage-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
    }
    ~Scratch() { std::filesystem::remove_all(root_); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::string Path(const std::string& relative) const {
        return (root_ / std::filesystem::u8path(relative)).string();
    }

    void Put(const std::string& relative, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(Path(relative)).parent_path());
        std::ofstream(Path(relative), std::ios::binary) << bytes;
    }
    void Folder(const std::string& relative) const { std::filesystem::create_directories(Path(relative)); }

private:
    std::filesystem::path root_;
};

// `count` bytes that a seed gives, the same each time.
inline std::string RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

} // namespace posixfolder
