#pragma once
// A control of a window built from a description: a real child window of a standard class (subclassed)
// or of one of ours, with its caption as window text, found by name through its Form.
#include "ui/Font.h"
#include "ui/Layout.h"
#include "ui/WindowDescription.h"

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ui {

class Form;

class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::wstring& Name() const noexcept { return description_.name; }
    ControlKind Kind() const noexcept { return description_.kind; }
    HWND Handle() const noexcept { return window_; }
    // Null for the window itself.
    Control* Parent() const noexcept { return parent_; }
    Form& Window() const noexcept { return form_; }

    // The caption is the window text.
    std::wstring Caption() const;
    void SetCaption(const std::wstring& caption);

    // The control's own visible flag; a visible control inside a hidden parent is not seen.
    bool Visible() const;
    void SetVisible(bool visible);

    // The control's own enabled flag; what it holds keeps its own flag but takes no input while the
    // control is disabled.
    bool Enabled() const;
    void SetEnabled(bool enabled);
    // Whether the control and every container around it are enabled.
    bool TakesInput() const;

    // The hint; shown as a tooltip when the control's description asks for it.
    const std::wstring& Hint() const noexcept { return hint_; }
    void SetHint(std::wstring hint);

    // What screen readers tell of the control besides its caption; empty leaves the system's answer.
    const std::wstring& AccessibleDescription() const noexcept { return accessibleDescription_; }
    void SetAccessibleDescription(std::wstring description) {
        accessibleDescription_ = std::move(description);
    }

    // Position and size in the parent's client area; the client size.
    Box Bounds() const;
    Extent ClientSize() const;

    bool RightToLeft() const noexcept;
    const FontDescription& Font() const noexcept { return font_; }
    HFONT FontHandle() const noexcept { return fontHandle_; }

    // Whether the mouse is over this control as far as hover feedback goes.
    bool Hovered() const noexcept;

    // Whether this is a standard push button, which Enter, Esc and Alt with a letter press. Asked of any
    // control, so that a window without push buttons needs none of their code.
    virtual bool IsPushButton() const noexcept { return false; }
    // What the user's click on a push button does; nothing on other controls.
    virtual void Click() {}

    // The control that owns `window`, or null when it is none of ours.
    static Control* FromHandle(HWND window) noexcept;
    // Whether its size follows its caption in its font, wherever it runs.
    bool SizedToCaption() const noexcept { return description_.autoSize; }

protected:
    // Keeps its own copy of `description`, made here once for every kind.
    Control(Form& form, Control* parent, const ControlDescription& description);

    const ControlDescription& Description() const noexcept { return description_; }

    // Creates the window as a standard class `className` and subclasses it.
    void CreateStandard(const wchar_t* className, DWORD style, DWORD exStyle);
    // Creates the window of one of our registered classes; its procedure is ours from the first message.
    void CreateOwn(const wchar_t* className, DWORD style, DWORD exStyle, HWND parentOrOwner, const Box& box);
    // The styles every child gets: visibility, clipping, reading order.
    DWORD ChildStyle() const;
    DWORD ChildExStyle() const;

    virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // What the window would do without us.
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

    // Paints what this control shows behind its children into `dc`, where this control's client origin
    // is at `origin`. Controls without a background of their own show their parent's.
    virtual void PaintBackground(HDC dc, POINT origin);
    void PaintParentBackground(HDC dc);
    // Containers that show only their background (forms, panels) answer the painting messages with
    // PaintBackground and skip the erase it covers; the result for such a message, nothing for others.
    std::optional<LRESULT> PaintAsContainer(UINT message, WPARAM wParam);

    // Drawing of owner-drawn standard controls: the parent hands WM_DRAWITEM back to the control.
    virtual void OnDrawItem(const DRAWITEMSTRUCT& item);
    // The colours of a standard control (WM_CTLCOLOR...), handed back by the parent: the brush for the
    // background, or null for the system's.
    virtual HBRUSH OnControlColour(HDC dc);
    // A notification (WM_COMMAND) of a standard control, handed back by the parent.
    virtual void OnCommand(WORD code);

    // Hover feedback. At most one control is hovered at a time: entering another delivers the leave of
    // the previous one first.
    void SetHovered(bool inside);
    virtual void OnHoverChanged(bool inside);
    static Control* HoveredControl() noexcept;

    // Runs an event handler with this control as sender, through the standard error box.
    void Raise(const Handler& handler);

    void LayOutChildren();
    // As for a client area of `client`, which the window is about to get.
    void LayOutChildren(Extent client);
    void RaiseContextPopup(POINT screen);
    // Hands the drawing of an owner-drawn child (WM_DRAWITEM) back to the child; true when done.
    bool ReflectToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    void SetFontFrom(HFONT font, FontDescription description);
    // The window's DPI has changed: what the control keeps in pixels of its own follows the new scale.
    virtual void OnDpiChanged();

    // Registers one of our own window classes, whose procedure is OwnWindowProc; gives `name`. Called once
    // per class.
    static const wchar_t* RegisterOwnClass(const wchar_t* name, UINT style);
    // The window procedure of our own window classes.
    static LRESULT CALLBACK OwnWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    friend class Form;
    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR data);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    void Attach(HWND window);
    // Gives the tooltip the hint the description holds, once the window exists.
    void ShowDescribedHint();
    void AddChild(Control& child);
    void Detach() noexcept;

    Form& form_;
    Control* parent_;
    ControlDescription description_;
    HWND window_ = nullptr;
    bool subclassed_ = false;
    std::wstring hint_;
    std::wstring accessibleDescription_;
    FontDescription font_;
    HFONT fontHandle_ = nullptr;

    // The layout's design box is in design units, scaled at each layout; the parent's design size is in
    // pixels at `designDpi`, as the parent had it when the child was added.
    struct Child {
        Control* control;
        LayoutItem layout;
        int designDpi;
    };
    std::vector<Child> children_;
};

} // namespace ui
