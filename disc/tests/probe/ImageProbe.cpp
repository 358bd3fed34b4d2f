// Writes the image of a folder through disc::MakeImage, for the read-back test on the host's side:
//   image_probe.exe <project folder> <image.iso> <title>
#include "disc/Image.h"

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fwprintf(stderr, L"usage: image_probe <project folder> <image.iso> <title>\n");
        return 2;
    }
    disc::Project project{disc::ProjectFolderSpelling(argv[1]), {}};
    project.menu.title = argv[3];
    disc::ImageOptions options;
    options.created = 1767225600; // 2026-01-01
    try {
        const disc::ImageResult result = disc::MakeImage(project, argv[2], options);
        std::printf("%llu\n", static_cast<unsigned long long>(result.bytes));
    } catch (const Failure& failure) {
        std::fwprintf(stderr, L"%ls\n", failure.Text().c_str());
        return 1;
    }
    return 0;
}
