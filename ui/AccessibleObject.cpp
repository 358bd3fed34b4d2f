/*
 * Answers a window's request for its accessible object with a COM object that wraps the system's
 * standard one and replaces only the description. AnswerAccessibleObject turns away requests it
 * has nothing for, takes the system functions from AccessibilityLibrary, creates a
 * DescribedObject, lets it wrap the system's object and packs it into a message result. The order
 * matters: the function pointers are called unchecked after Loaded(), and the forwarding methods
 * use the inner object unchecked after Wrap(). From then on the object lives by its reference
 * count alone.
 */
#include "ui/AccessibleObject.h"

#include <oleacc.h>

#include <atomic>

namespace ui {

namespace {

// The accessibility library is loaded on the first request only: most runs of the menu never get one,
// and every library loaded at start costs start-up time.
class AccessibilityLibrary {
public:
    // The static is built on the first call, by one thread even if several arrive together. A
    // failed load is kept as well and is not tried again in this run.
    static const AccessibilityLibrary& Get() {
        static const AccessibilityLibrary library;
        return library;
    }
    // All three functions or none: a DescribedObject is created only after this has returned true,
    // which is why its methods call the pointers without a test.
    bool Loaded() const noexcept { return createStandard_ && fromObject_ && allocString_; }

    // decltype takes the signatures from the system headers without calling the functions, so the
    // pointers match them while the libraries are still loaded by hand.
    decltype(&CreateStdAccessibleObject) createStandard_ = nullptr;
    decltype(&LresultFromObject) fromObject_ = nullptr;
    decltype(&SysAllocString) allocString_ = nullptr;

    // Runs at program exit and makes the function pointers invalid. Each handle is tested by
    // itself, because one library may have loaded without the other.
    ~AccessibilityLibrary() {
        if (automation_) {
            FreeLibrary(automation_);
        }
        if (accessibility_) {
            FreeLibrary(accessibility_);
        }
    }
    // A copy would free the same two module handles a second time.
    AccessibilityLibrary(const AccessibilityLibrary&) = delete;
    AccessibilityLibrary& operator=(const AccessibilityLibrary&) = delete;

private:
    AccessibilityLibrary() {
        // From the system folder only: the menu runs from removable media, where a planted library
        // beside the program must not be picked up.
        accessibility_ = LoadLibraryExW(L"oleacc.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        automation_ = LoadLibraryExW(L"oleaut32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        // With either library missing the pointers stay null, and so does one whose export is not
        // found; Loaded() then reports false.
        if (accessibility_ && automation_) {
            createStandard_ = reinterpret_cast<decltype(createStandard_)>(
                reinterpret_cast<void*>(GetProcAddress(accessibility_, "CreateStdAccessibleObject")));
            fromObject_ = reinterpret_cast<decltype(fromObject_)>(
                reinterpret_cast<void*>(GetProcAddress(accessibility_, "LresultFromObject")));
            allocString_ = reinterpret_cast<decltype(allocString_)>(
                reinterpret_cast<void*>(GetProcAddress(automation_, "SysAllocString")));
        }
    }

    HMODULE accessibility_ = nullptr;
    HMODULE automation_ = nullptr;
};

// The system's accessible object for the window, answering with our description; everything else is the
// system's.
class DescribedObject final : public IAccessible, public IOleWindow {
public:
    // The description is copied because a client may keep the object long after the message that
    // created it was answered.
    DescribedObject(HWND window, const std::wstring& description)
        : window_(window), description_(description) {}

    // The system's object that everything not ours is asked of; false when there is none.
    bool Wrap(const AccessibilityLibrary& library) {
        // Asks for the same part, OBJID_CLIENT, that AnswerAccessibleObject lets through. The
        // pointer arrives with a reference of its own, which the destructor gives back.
        return SUCCEEDED(library.createStandard_(window_, OBJID_CLIENT, __uuidof(IAccessible),
                                                 reinterpret_cast<void**>(&inner_))) &&
               inner_;
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object) {
            return E_POINTER;
        }
        // Both bases derive from IUnknown, so the cast decides which one a client gets. COM
        // compares objects by their IUnknown pointer, so that request must give the same address
        // each time, here the IAccessible side.
        if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
        } else if (id == __uuidof(IOleWindow)) {
            *object = static_cast<IOleWindow*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // The pointer handed out carries its own reference, which the client releases.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The new count is kept in a local, since no member may be read once the object has
        // deleted itself.
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    // IOleWindow, through which clients find the window of an object.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        if (!window) {
            return E_POINTER;
        }
        *window = window_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IAccessible: what we add.
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        // Only the window itself has our description; a request about one of its child elements
        // goes to the system's object.
        if (!IsSelf(child)) {
            return inner_->get_accDescription(child, text);
        }
        if (!text) {
            return E_POINTER;
        }
        *text = AccessibilityLibrary::Get().allocString_(description_.c_str());
        // The string is a fresh BSTR that the client frees; null means the allocation failed.
        return *text ? S_OK : E_OUTOFMEMORY;
    }

    // IAccessible and IDispatch: the system's.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return inner_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return inner_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        // The ids returned here are later passed to Invoke, so both must go to the same inner
        // object.
        return inner_->GetIDsOfNames(id, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argumentError) override {
        return inner_->Invoke(member, id, locale, flags, parameters, result, exception, argumentError);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return inner_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        return inner_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return inner_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        return inner_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return inner_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return inner_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return inner_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return inner_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return inner_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return inner_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return inner_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return inner_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return inner_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
        return inner_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT child) override {
        return inner_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return inner_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override {
        return inner_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return inner_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return inner_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return inner_->put_accValue(child, value);
    }

private:
    // Private, so the object can neither stand on the stack nor be deleted from outside; Release
    // is the way to end it. The inner pointer is still null here when Wrap failed.
    ~DescribedObject() {
        if (inner_) {
            inner_->Release();
        }
    }
    // The type tag is tested first because lVal means something only for VT_I4. VT_I4 with 0 is
    // the window itself; VT_I4 with 3 is a child element.
    static bool IsSelf(const VARIANT& child) noexcept {
        return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
    }

    IAccessible* inner_ = nullptr;
    HWND window_;
    std::wstring description_;
    // Starts at one, the creator's reference, which AnswerAccessibleObject gives up at its end.
    // Atomic, so that counting stays right when calls come from several threads.
    std::atomic<ULONG> references_{1};
};

} // namespace

std::optional<LRESULT> AnswerAccessibleObject(HWND window, WPARAM wParam, LPARAM lParam,
                                              const std::wstring& description) {
    // Only the low 32 bits of lParam are compared: OBJID_CLIENT is -4, and in a 64-bit program it
    // may arrive as 0xFFFFFFFC without sign extension, which would not equal -4 at full width.
    // Testing this first also keeps the library unloaded for windows without a description.
    if (description.empty() || static_cast<LONG>(lParam) != OBJID_CLIENT) {
        return std::nullopt;
    }
    const AccessibilityLibrary& library = AccessibilityLibrary::Get();
    if (!library.Loaded()) {
        return std::nullopt;
    }
    auto* object = new DescribedObject(window, description);
    // Stays empty when wrapping fails, so the window gives its ordinary answer.
    std::optional<LRESULT> result;
    if (object->Wrap(library)) {
        // The result holds a reference of its own (none on failure, which the client sees as no object).
        result = library.fromObject_(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(object));
    }
    // Gives up the creator's reference on both paths, and only after the result has taken its own.
    // If wrapping or packing failed, this was the last one and the object is deleted here.
    object->Release();
    return result;
}

} // namespace ui
