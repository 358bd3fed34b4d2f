/*
 * The constructor selects a bitmap of the area's size into a memory DC; the destructor copies it
 * to the target, then deselects it so it can be deleted.
 */
#include "ui/BufferedPaint.h"

namespace ui {

BufferedPaint::BufferedPaint(HDC target, const RECT& area)
    : target_(target), area_(area), memory_(target),
      bitmap_(CreateCompatibleBitmap(target, area.right - area.left, area.bottom - area.top)) {
    previous_ = SelectObject(memory_.Get(), bitmap_.Get());
}

BufferedPaint::~BufferedPaint() {
    BitBlt(target_, area_.left, area_.top, area_.right - area_.left, area_.bottom - area_.top, memory_.Get(),
           0, 0, SRCCOPY);
    SelectObject(memory_.Get(), previous_);
}

} // namespace ui
