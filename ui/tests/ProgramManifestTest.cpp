// The test program is built with the programs' manifest; what the manifest asks for must be in effect.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <string>

namespace {

std::wstring Lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

// The version 6 controls are not told apart by their version number under every system, but they
// always come from the side-by-side store rather than the system folder.
TEST(ProgramManifest, CommonControlsVersionSixAreLoaded) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&controls));
    HMODULE module = nullptr;
    ASSERT_TRUE(GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(&InitCommonControlsEx)), &module));
    wchar_t path[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(module, path, MAX_PATH), 0U);
    const std::wstring lower = Lower(path);
    EXPECT_NE(lower.find(L"\\winsxs\\"), std::wstring::npos) << lower;
    EXPECT_NE(lower.find(L"common-controls_6595b64144ccf1df_6.0."), std::wstring::npos) << lower;
}

using QuerySettings = BOOL(WINAPI*)(DWORD, HANDLE, const WCHAR*, const WCHAR*, WCHAR*, SIZE_T, SIZE_T*);

std::wstring ManifestSetting(const wchar_t* schema, const wchar_t* name) {
    const auto query = reinterpret_cast<QuerySettings>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "QueryActCtxSettingsW")));
    if (query == nullptr) {
        return L"(no QueryActCtxSettingsW)";
    }
    wchar_t value[128] = {};
    SIZE_T written = 0;
    if (!query(0, nullptr, schema, name, value, 128, &written)) {
        return L"(not set)";
    }
    return value;
}

// The program scales its windows itself: it declares itself DPI aware, so the system does not enlarge
// them as bitmaps, on every monitor where the system can tell them apart.
TEST(ProgramManifest, ProgramIsDpiAwarePerMonitor) {
    EXPECT_EQ(Lower(ManifestSetting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware")),
              L"true/pm");
    EXPECT_EQ(ManifestSetting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
              L"PerMonitorV2, PerMonitor");
    EXPECT_TRUE(IsProcessDPIAware());
}

} // namespace
