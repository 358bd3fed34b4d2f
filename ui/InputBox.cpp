/*
 * Builds a small modal form that asks for one line of text, laid out from the measured size of its
 * prompt in the message box font. The constructor measures first, derives every position from
 * that, and only then builds the window. Ask runs the form and picks between the field's text and
 * the stored default; ShowInputBox wraps both steps for a box used once.
 */
#include "ui/InputBox.h"

#include "ui/Dialogs.h"
#include "ui/GdiHandles.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <cstdlib>

namespace ui {

namespace {

// The font the system gives its own message boxes, in design pixels: the system gives it at its DPI.
FontDescription MessageFont() {
    // If the system call fails or names no face, the font set up here stays as it is.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    FontDescription font{L"MS Sans Serif", 13, FW_NORMAL, DEFAULT_CHARSET, Colour::System(COLOR_WINDOWTEXT)};
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0) &&
        metrics.lfMessageFont.lfFaceName[0] != L'\0') {
        font.face = metrics.lfMessageFont.lfFaceName;
        // A positive height is the cell's; the character is about four fifths of it.
        const LONG height = metrics.lfMessageFont.lfHeight;
        // A negative height already is the character's, so only its sign goes. A cell height of 20
        // gives 16; one of 5 would give 4 and is raised to 8.
        const int pixels =
            height < 0 ? static_cast<int>(-height) : std::max(8, static_cast<int>(height) * 4 / 5);
        font.pixelHeight = MulDiv(pixels, kDesignDpi, DpiOf(nullptr));
    }
    return font;
}

SIZE TextSize(HFONT font, const std::wstring& text) {
    WindowDc screen(nullptr);
    SelectedObject selected(screen.Get(), font);
    // An empty prompt is measured as one letter, so the rows below it still get the height of a
    // line.
    return MeasureCaption(screen.Get(), text.empty() ? std::wstring(L"X") : text, SHRT_MAX, TextPlacement{});
}

constexpr int kMargin = 8;
constexpr int kButtonWidth = 75;
constexpr int kMinimumWidth = 280;

} // namespace

InputBox::InputBox(HWND owner, const std::wstring& caption, const std::wstring& prompt,
                   std::wstring defaultValue)
    : Form(owner, GetModuleHandleW(nullptr)), defaultValue_(std::move(defaultValue)) {
    WindowDescription window{.caption = caption,
                             .border = Border::Single,
                             .minimizeBox = false,
                             .maximizeBox = false,
                             .placement = Placement::ScreenCentre,
                             .font = MessageFont()};
    // The handler captures this and reaches the field through it, which is why the destructor
    // calls Destroy while the object is still whole.
    window.onShow = [this](Control&) { SendMessageW(Field().Handle(), EM_SETSEL, 0, -1); };

    const SIZE text = TextSize(FontFor(window.font), prompt);
    // A prompt 300 wide and 13 high gives a width of 316, the field at 25 with height 22, the
    // buttons at 59 with height 25, and a client height of 92. The buttons stand 4 to each side of
    // the middle.
    const int width = std::max(kMinimumWidth, static_cast<int>(text.cx) + 2 * kMargin);
    const int fieldTop = kMargin + text.cy + 4;
    const int fieldHeight = text.cy + 9;
    const int buttonTop = fieldTop + fieldHeight + 12;
    const int buttonHeight = std::max(25, static_cast<int>(text.cy) + 10);
    window.clientSize = {width, buttonTop + buttonHeight + kMargin};

    window.controls = {
        {.name = L"PromptLabel",
         .kind = ControlKind::Label,
         .bounds = {kMargin, kMargin, 1, 1},
         .caption = prompt,
         .autoSize = true},
        {.name = L"ValueEdit",
         .kind = ControlKind::Edit,
         .bounds = {kMargin, fieldTop, width - 2 * kMargin, fieldHeight},
         .caption = defaultValue_,
         .tabOrder = 0},
        {.name = L"OkButton",
         .kind = ControlKind::PushButton,
         .bounds = {width / 2 - kButtonWidth - 4, buttonTop, kButtonWidth, buttonHeight},
         .caption = L"OK",
         .tabOrder = 1,
         .defaultButton = true,
         .modalResult = IDOK},
        {.name = L"CancelButton",
         .kind = ControlKind::PushButton,
         .bounds = {width / 2 + 4, buttonTop, kButtonWidth, buttonHeight},
         .caption = L"Cancel",
         .tabOrder = 2,
         .cancelButton = true,
         .modalResult = IDCANCEL},
    };
    Build(window);
}

InputBox::~InputBox() {
    // The show handler belongs to this class: no event may reach it once it starts to go.
    Destroy();
}

std::wstring InputBox::Ask() {
    // Any result other than IDOK gives the default, whatever was typed.
    return CurrentDialogs().ShowModal(*this) == IDOK ? Field().Text() : defaultValue_;
}

std::wstring ShowInputBox(HWND owner, const std::wstring& caption, const std::wstring& prompt,
                          const std::wstring& defaultValue) {
    InputBox box(owner, caption, prompt, defaultValue);
    return box.Ask();
}

} // namespace ui
