// Writes the image of a folder, as the benchmark times it: make_iso <folder> <image.iso> [title]
#include "isoimage/tests/PosixFolder.h"
#include "menufile/Failure.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_iso <folder> <image.iso> [title]\n");
        return 2;
    }
    try {
        const std::u16string title = argc > 3 ? std::filesystem::path(argv[3]).u16string() : u"Bench";
        const auto bytes = posixfolder::WriteFolderImage(argv[1], argv[2], title);
        std::printf("%llu\n", static_cast<unsigned long long>(bytes.value_or(0)));
    } catch (const Failure& failure) {
        std::fprintf(stderr, "%ls\n", failure.Text().c_str());
        return 1;
    }
    return 0;
}
