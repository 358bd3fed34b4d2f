#include "tools/pictures/PictureSet.h"

#include "tools/pictures/Drawings.h"
#include "tools/pictures/Emblems.h"
#include "tools/pictures/Ico.h"

namespace pictures {
namespace {

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The sizes Windows shows a program's icon at: small, large and extra large.
template <typename Draw> Bytes Icon(Draw draw) {
    return EncodeIco({draw(16), draw(32), draw(48)});
}

} // namespace

std::vector<OutputFile> AllOutputs() {
    return {
        {"granite.bmp", EncodeBmp8(DrawGranite())},
        {"streaks.bmp", EncodeBmp8(DrawStreaks())},
        {"exit-glyph.bmp", EncodeBmp32(DrawFistGlyph())},
        {"disc/Wiz/Exit1.bmp", EncodeBmp24(DrawExitDoor(false))},
        {"disc/Wiz/Exit2.bmp", EncodeBmp24(DrawExitDoor(true))},
        // A disc starts the menu program and shows its icon.
        {"disc/Autorun.inf", Text("[autorun]\r\nopen=installer.exe\r\nicon=installer.exe\r\n")},
        {"installer.ico", Icon(DrawInstallerIcon)},
        {"trellis.ico", Icon(DrawTrellisIcon)},
        // The logo the sample menu shows beside its buttons.
        {"sample-disc/InstDemo/Logo.bmp", EncodeBmp24(DrawSampleLogo())},
    };
}

} // namespace pictures
