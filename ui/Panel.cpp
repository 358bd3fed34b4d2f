#include "ui/Panel.h"

#include "ui/Form.h"
#include "ui/Picture.h"

#include <algorithm>

namespace ui {

namespace {
// The brush origin that continues a pattern `size` long from `origin`; always within one tile.
int TileOrigin(int origin, int size) {
    return size > 0 ? ((origin % size) + size) % size : 0;
}
} // namespace

Panel::Panel(Form& form, Control& parent, const ControlDescription& description)
    : Control(form, &parent, description) {
    if (description.pattern != 0) {
        const Picture tile = Picture::FromBitmapResource(form.Instance(), description.pattern);
        pattern_.Reset(CreatePatternBrush(tile.Bitmap()));
        patternSize_ = tile.Size();
    }
    // Tab moves into the panel and on through what it holds.
    CreateOwn(RegisterWindowClass(), ChildStyle() | WS_CLIPCHILDREN, ChildExStyle() | WS_EX_CONTROLPARENT,
              parent.Handle(), form.Scaling()(description.bounds));
}

const wchar_t* Panel::RegisterWindowClass() {
    static const wchar_t* const name = RegisterOwnClass(L"UiPanel", CS_HREDRAW | CS_VREDRAW);
    return name;
}

LRESULT Panel::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (const std::optional<LRESULT> painted = PaintAsContainer(message, wParam)) {
        return *painted;
    }
    switch (message) {
    case WM_NCCALCSIZE:
        if (Description().frame != Frame::None) {
            RECT* client = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                                  : reinterpret_cast<RECT*>(lParam);
            const int thickness = FrameThickness();
            InflateRect(client, -thickness, -thickness);
            return 0;
        }
        break;
    case WM_NCPAINT:
        if (Description().frame != Frame::None) {
            PaintFrame();
            return 0;
        }
        break;
    case WM_SIZE:
        LayOutChildren();
        return 0;
    default:
        break;
    }
    return Control::OnMessage(message, wParam, lParam);
}

void Panel::PaintFrame() {
    HWND window = Handle();
    WholeWindowDc windowDc(window);
    HDC dc = windowDc.Get();
    if (!dc) {
        return;
    }
    RECT outer{};
    GetWindowRect(window, &outer);
    OffsetRect(&outer, -outer.left, -outer.top);
    // One pixel at the design's size, drawn again inside itself for each whole multiple of 96 DPI.
    for (int ring = FrameThickness(); ring > 0; --ring) {
        switch (Description().frame) {
        case Frame::RaisedBevel:
            DrawEdge(dc, &outer, BDR_RAISEDINNER, BF_RECT);
            break;
        case Frame::LoweredBevel:
            DrawEdge(dc, &outer, BDR_SUNKENOUTER, BF_RECT);
            break;
        case Frame::SingleLine:
            FrameRect(dc, &outer, GetSysColorBrush(COLOR_WINDOWFRAME));
            break;
        case Frame::None:
            break;
        }
        InflateRect(&outer, -1, -1);
    }
}

int Panel::FrameThickness() const {
    // Whole design pixels only: a frame half a pixel wider would take a pixel from every side.
    return Description().frame == Frame::None ? 0 : std::max(1, Window().Scaling().Dpi() / kDesignDpi);
}

void Panel::OnDpiChanged() {
    // The frame's width comes from the scale: the client area is asked for again.
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Panel::PaintBackground(HDC dc, POINT origin) {
    const Extent size = ClientSize();
    const RECT area{origin.x, origin.y, origin.x + size.width, origin.y + size.height};
    if (pattern_) {
        POINT previous{};
        SetBrushOrgEx(dc, TileOrigin(origin.x, patternSize_.cx), TileOrigin(origin.y, patternSize_.cy),
                      &previous);
        FillRect(dc, &area, pattern_.Get());
        SetBrushOrgEx(dc, previous.x, previous.y, nullptr);
        return;
    }
    SetDCBrushColor(dc, Description().colour.value_or(Colour::System(COLOR_BTNFACE)).Value());
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

std::unique_ptr<Control> MakePanel(Form& form, Control& parent, const ControlDescription& description) {
    return std::make_unique<Panel>(form, parent, description);
}

} // namespace ui
