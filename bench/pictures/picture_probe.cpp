// Loads one picture file as the menu loads its logo and draws it once, centred, into a memory surface
// the size of a logo area. The exit code tells the outcome apart: 0 drawn, 1 refused with the user's
// text, 3 crashed. bench/pictures/run.sh builds it against today's and the base commit's picture code.
#include "base/Failure.h"
#include "ui/Picture.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

LONG WINAPI Crashed(EXCEPTION_POINTERS* exception) {
    std::fprintf(stderr, "crash 0x%08lx\n", exception->ExceptionRecord->ExceptionCode);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(Crashed);
    if (argc != 2) {
        std::fprintf(stderr, "usage: picture_probe <picture file>\n");
        return 2;
    }
    try {
        const ui::Picture picture = ui::Picture::FromFile(argv[1]);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight = -kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP surface = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC dc = CreateCompatibleDC(nullptr);
        const HGDIOBJ previous = SelectObject(dc, surface);
        const RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        const SIZE size = picture.Size();
        picture.Draw(dc, (kWidth - size.cx) / 2, (kHeight - size.cy) / 2);
        GdiFlush();
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(surface);
        std::printf("drawn %ldx%ld\n", size.cx, size.cy);
        return 0;
    } catch (const Failure& failure) {
        std::printf("refused: %ls\n", failure.Text().c_str());
        return 1;
    }
}
