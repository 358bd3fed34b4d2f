// make-pictures <resources folder>: draws the shipped pictures and writes them below that folder.
#include "tools/pictures/PictureSet.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

// Draws all the pictures in memory, then writes them one by one below the folder given, making
// parent folders and replacing older copies. Returns 2 for wrong arguments and 1 at the first
// failure, which leaves the files already written in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make-pictures <resources folder>\n";
        return 2;
    }
    try {
        const std::filesystem::path root = argv[1];
        for (const auto& file : pictures::AllOutputs()) {
            const std::filesystem::path target = root / file.path;
            std::filesystem::create_directories(target.parent_path());
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(file.content.data()),
                      static_cast<std::streamsize>(file.content.size()));
            // Closing flushes the buffered bytes, so a write that fails this late still shows in
            // the check below.
            out.close();
            if (!out) {
                std::cerr << "make-pictures: cannot write " << target << '\n';
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "make-pictures: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
