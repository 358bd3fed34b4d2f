// Runs one tree operation for bench/foldertree/run.sh and prints the time it took inside the process:
//   bench_foldertree copy <source> <target>    (clear-first copy)
//   bench_foldertree delete <root>
#include "foldertree/General.h"

#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    LARGE_INTEGER frequency;
    LARGE_INTEGER start;
    LARGE_INTEGER end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    bool done = false;
    try {
        if (command == L"copy" && argc == 4) {
            done = foldertree::CopyTree(argv[2], argv[3], true);
        } else if (command == L"delete" && argc == 3) {
            done = foldertree::DeleteTree(argv[2]);
        } else {
            std::fwprintf(stderr, L"usage: bench_foldertree copy <source> <target> | delete <root>\n");
            return 2;
        }
    } catch (const Failure& failure) {
        std::fwprintf(stderr, L"failure: %ls\n", failure.Text().c_str());
        return 1;
    }
    QueryPerformanceCounter(&end);
    std::wprintf(L"%.1f\n", 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                                static_cast<double>(frequency.QuadPart));
    return done ? 0 : 1;
}
