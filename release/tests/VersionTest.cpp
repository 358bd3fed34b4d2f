// What Explorer shows of each program's version: the same version as the build's, under one product name.
#include "runtime/process_tests/ProcessHarness.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// What one program must show: the built file to open, then the texts expected as its original file
// name and its description.
struct Program {
    const char* file;
    const wchar_t* name;
    const wchar_t* description;
};

// A program is checked only if it has a row here, so a new one needs its own.
const Program kPrograms[] = {
    {TRELLIS_EXE, L"Trellis.exe", L"Menu maker for installation discs"},
    {INSTALLER_EXE, L"installer.exe", L"Installation disc menu"},
    {TRELLIS_CLI_EXE, L"trellis-cli.exe", L"Trellis projects from the command line"},
};

// Reads a file's version block once and answers from that copy. An empty buffer means there is
// none, so Present comes before the other calls. The pointer from Fixed leads into the buffer and
// is valid only as long as this object.
class VersionResource {
public:
    explicit VersionResource(const std::wstring& file) {
        DWORD ignored = 0;
        // The size is 0 when the file has no version resource, which leaves the buffer empty; a
        // failed read empties it again.
        data_.resize(GetFileVersionInfoSizeW(file.c_str(), &ignored));
        if (data_.empty() ||
            !GetFileVersionInfoW(file.c_str(), 0, static_cast<DWORD>(data_.size()), data_.data())) {
            data_.clear();
        }
    }
    bool Present() const { return !data_.empty(); }

    std::wstring Text(const wchar_t* key) const {
        void* value = nullptr;
        UINT length = 0;
        // The strings are looked up only in the table for US English in Unicode, 040904B0.
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + key;
        if (!VerQueryValueW(data_.data(), path.c_str(), &value, &length) || length == 0) {
            return L"<none>";
        }
        // The length counts the terminating null: "Trellis" is reported as 8, and 7 characters are
        // kept.
        return std::wstring(static_cast<const wchar_t*>(value), length - 1);
    }

    const VS_FIXEDFILEINFO* Fixed() const {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(data_.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) {
            return nullptr;
        }
        return static_cast<const VS_FIXEDFILEINFO*>(value);
    }

private:
    std::vector<unsigned char> data_;
};

// "1.2.3" as the four numbers of a fixed version: 1.2.3.0.
std::vector<DWORD> Numbers(const std::wstring& version) {
    std::vector<DWORD> numbers;
    size_t start = 0;
    // For "1.2.3" the pieces start at 0, 2 and 4. The last one ends at the size, 5, so start
    // becomes 6 and the loop stops. An empty piece makes stoul throw.
    while (start <= version.size()) {
        const size_t end = std::min(version.find(L'.', start), version.size());
        numbers.push_back(std::stoul(version.substr(start, end - start)));
        start = end + 1;
    }
    // Fills up with zeros, and would cut anything after the fourth number.
    numbers.resize(4, 0);
    return numbers;
}

TEST(VersionTest, EveryProgramCarriesTheBuildsVersionUnderOneProductName) {
    // The empty wide literal joins the macro's text at compile time and makes the whole literal
    // wide.
    const std::wstring version = L"" TRELLIS_PROJECT_VERSION;
    const std::vector<DWORD> n = Numbers(version);
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        const VersionResource resource(harness::BuiltFile(program.file).wstring());
        ASSERT_TRUE(resource.Present());
        EXPECT_EQ(resource.Text(L"ProductName"), L"Trellis");
        EXPECT_EQ(resource.Text(L"FileDescription"), program.description);
        EXPECT_EQ(resource.Text(L"OriginalFilename"), program.name);
        EXPECT_EQ(resource.Text(L"FileVersion"), version);
        EXPECT_EQ(resource.Text(L"ProductVersion"), version);
        const VS_FIXEDFILEINFO* fixed = resource.Fixed();
        ASSERT_NE(fixed, nullptr);
        EXPECT_EQ(fixed->dwFileVersionMS, n[0] << 16 | n[1]);
        EXPECT_EQ(fixed->dwFileVersionLS, n[2] << 16 | n[3]);
        EXPECT_EQ(fixed->dwProductVersionMS, n[0] << 16 | n[1]);
        EXPECT_EQ(fixed->dwProductVersionLS, n[2] << 16 | n[3]);
    }
}

} // namespace
