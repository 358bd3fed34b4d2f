// Times the disc core for bench/build/run.sh inside one process, so that Wine's process start is not in
// the figures; prints milliseconds:
//   bench_disc build <project folder> <program folder>          a build as trellis-cli build runs it
//   bench_disc image <project folder> <image.iso>               the image of the folder as it is, alone
//   bench_disc build-image <project folder> <program folder> <image.iso>
//                                                               save, check, build, image: trellis-cli image
//   bench_disc check|copy <project folder> <program folder>    the check alone, the copy stages alone
//   bench_disc check|copy <project folder> <program folder>    the check alone, the copy stages alone
#include "disc/Build.h"
#include "disc/Image.h"
#include "foldertree/Lists.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

class QuietLog final : public disc::Log {
public:
    void AddLine(const std::wstring&) override {}
    void AddErrorLine(const std::wstring& line) override { std::fwprintf(stderr, L"%ls\n", line.c_str()); }
};

double Now() {
    LARGE_INTEGER frequency;
    LARGE_INTEGER now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::wstring WithBackslash(std::wstring folder) {
    if (folder.empty() || folder.back() != L'\\') {
        folder += L'\\';
    }
    return folder;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    const bool three =
        command == L"build" || command == L"image" || command == L"check" || command == L"copy";
    if (!(three && argc == 4) && !(command == L"build-image" && argc == 5)) {
        std::fwprintf(stderr, L"usage: bench_disc build|image|build-image|check|copy <project> ...\n");
        return 2;
    }
    try {
        const double start = Now();
        disc::Project project = disc::LoadProject(argv[2]);
        QuietLog log;
        bool complete = true;
        if (command == L"build") {
            complete = disc::BuildProject(project, WithBackslash(argv[3]), log);
        } else if (command == L"check") {
            complete = disc::CheckBeforeCopy(project, WithBackslash(argv[3]), disc::kDefaultMedium, log);
        } else if (command == L"copy") {
            complete = disc::CopyBuildFiles(project, WithBackslash(argv[3]), log);
        } else if (command == L"check") {
            complete = disc::CheckBeforeCopy(project, WithBackslash(argv[3]), disc::kDefaultMedium, log);
        } else if (command == L"copy") {
            complete = disc::CopyBuildFiles(project, WithBackslash(argv[3]), log);
        } else if (command == L"image") {
            disc::MakeImage(project, argv[3], disc::ImageOptions{});
        } else {
            const disc::ImageOptions options{};
            disc::SaveProject(project, log);
            foldertree::ListingCache listings;
            complete =
                disc::CheckBeforeCopy(project, WithBackslash(argv[3]), options.medium, log, &listings) &&
                disc::CopyBuildFiles(project, WithBackslash(argv[3]), log, nullptr, &listings) &&
                (disc::MakeImage(project, argv[4], options), true);
        }
        if (!complete) {
            std::fwprintf(stderr, L"bench_disc: the disc is incomplete\n");
            return 1;
        }
        std::printf("%.1f\n", Now() - start);
    } catch (const Failure& failure) {
        std::fwprintf(stderr, L"bench_disc: %ls\n", failure.Text().c_str());
        return 1;
    }
    return 0;
}
