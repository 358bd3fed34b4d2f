// installer.exe is copied onto discs as one file: it may only need what every Windows has.
#include "ProcessHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Binary mode keeps line-end bytes unchanged. A file that cannot be opened gives an empty vector,
// which ImportedDlls answers with an empty list.
std::vector<char> ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Copying avoids reading through a misaligned pointer. A read past the end gives an all-zero
// value, which fails the signature checks and also ends the table loops below.
template <typename T> T At(const std::vector<char>& image, size_t offset) {
    T value{};
    if (offset + sizeof(T) <= image.size()) {
        std::memcpy(&value, image.data() + offset, sizeof(T));
    }
    return value;
}

// The names of the DLLs the image imports, directly or delay-loaded, in lower case.
std::vector<std::string> ImportedDlls(const std::vector<char>& image) {
    const auto dos = At<IMAGE_DOS_HEADER>(image, 0);
    if (dos.e_magic != IMAGE_DOS_SIGNATURE) {
        return {};
    }
    const auto nt = At<IMAGE_NT_HEADERS64>(image, static_cast<size_t>(dos.e_lfanew));
    // Only 64-bit images are read, since the 32-bit optional header has another layout; others
    // give an empty list.
    if (nt.Signature != IMAGE_NT_SIGNATURE || nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
        return {};
    }
    // The section table starts right after the optional header, whose length is taken from the
    // file header rather than from the struct.
    const size_t sections = static_cast<size_t>(dos.e_lfanew) + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                            nt.FileHeader.SizeOfOptionalHeader;
    // Turns an address in the loaded image into a file offset. With a section at 0x2000 whose data
    // starts at 0x600, address 0x2010 gives 0x610. An address in no section gives the file's size,
    // where At reads zeros and nameAt an empty name.
    auto fileOffset = [&](DWORD rva) -> size_t {
        for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
            const auto section = At<IMAGE_SECTION_HEADER>(image, sections + i * sizeof(IMAGE_SECTION_HEADER));
            if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.Misc.VirtualSize) {
                return rva - section.VirtualAddress + section.PointerToRawData;
            }
        }
        return image.size();
    };
    auto nameAt = [&](DWORD rva) {
        std::string name;
        for (size_t at = fileOffset(rva); at < image.size() && image[at] != '\0'; ++at) {
            // Lowered because import tables spell names in mixed case and the allowed set is in
            // lower case; the unsigned char cast keeps tolower's argument in range.
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(image[at])));
        }
        return name;
    };

    std::vector<std::string> dlls;
    const auto& directories = nt.OptionalHeader.DataDirectory;
    // The table has no count here: a descriptor with a zero Name ends it.
    for (size_t at = fileOffset(directories[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress);;
         at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const auto entry = At<IMAGE_IMPORT_DESCRIPTOR>(image, at);
        if (entry.Name == 0) {
            break;
        }
        dlls.push_back(nameAt(entry.Name));
    }
    // Zero means the image has no delay-loaded DLLs. Those it has are listed too, because a
    // missing one would fail only at the first call into it.
    if (directories[IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT].VirtualAddress != 0) {
        for (size_t at = fileOffset(directories[IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT].VirtualAddress);;
             at += sizeof(IMAGE_DELAYLOAD_DESCRIPTOR)) {
            const auto entry = At<IMAGE_DELAYLOAD_DESCRIPTOR>(image, at);
            if (entry.DllNameRVA == 0) {
                break;
            }
            dlls.push_back(nameAt(entry.DllNameRVA));
        }
    }
    return dlls;
}

TEST(ProgramFileTest, ImportsOnlyDllsThatEveryWindowsHas) {
    const std::set<std::string> systemDlls = {"kernel32.dll", "user32.dll",   "gdi32.dll",    "shell32.dll",
                                              "comctl32.dll", "ole32.dll",    "oleaut32.dll", "msvcrt.dll",
                                              "advapi32.dll", "comdlg32.dll", "msimg32.dll",  "shlwapi.dll"};
    const std::vector<std::string> dlls = ImportedDlls(ReadWhole(harness::BuiltFile(INSTALLER_EXE)));

    // Guards the loop below, which would pass without checking anything if the list came back
    // empty.
    ASSERT_NE(std::find(dlls.begin(), dlls.end(), "kernel32.dll"), dlls.end()) << "the import table was read";
    for (const std::string& dll : dlls) {
        EXPECT_TRUE(systemDlls.count(dll)) << dll << " may be missing where the disc is used";
    }
}

std::string ManifestOf(const std::filesystem::path& program) {
    HMODULE module =
        LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) {
        return {};
    }
    std::string manifest;
    if (HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST)) {
        if (HGLOBAL loaded = LoadResource(module, resource)) {
            // Copied before FreeLibrary, because the locked pointer leads into the mapped file.
            // The size comes from the resource, which has no terminating null.
            manifest.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, resource));
        }
    }
    FreeLibrary(module);
    return manifest;
}

TEST(ProgramFileTest, CarriesAManifestForTheCurrentControlsRunningAsTheUser) {
    const std::string manifest = ManifestOf(harness::BuiltFile(INSTALLER_EXE));
    ASSERT_FALSE(manifest.empty());
    const size_t controls = manifest.find("\"Microsoft.Windows.Common-Controls\"");
    ASSERT_NE(controls, std::string::npos) << manifest;
    const std::string expected = "version=\"6.0.0.0\"";
    // Searched from the controls' name onward, since the XML declaration and the program's own
    // identity may carry a version earlier in the text.
    const size_t version = manifest.find("version=", controls);
    EXPECT_TRUE(version != std::string::npos && manifest.compare(version, expected.size(), expected) == 0)
        << manifest;
    // With asInvoker the program starts with the rights of whoever starts it and brings no
    // elevation prompt.
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << manifest;
}

TEST(ProgramFileTest, NamesItselfInItsVersionInformation) {
    const std::wstring program = harness::BuiltFile(INSTALLER_EXE).wstring();
    DWORD ignored = 0;
    // The size is 0 when the file has no version information, which leaves the buffer empty and
    // stops the test at the next line.
    std::vector<char> data(GetFileVersionInfoSizeW(program.c_str(), &ignored));
    ASSERT_FALSE(data.empty());
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, static_cast<DWORD>(data.size()), data.data()));
    wchar_t* name = nullptr;
    UINT length = 0;
    // The query names one particular string table and fails if the name is stored under another.
    // The pointer it gives leads into `data`, which must stay alive while `name` is used.
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\StringFileInfo\\040904B0\\OriginalFilename",
                               reinterpret_cast<void**>(&name), &length));
    EXPECT_STREQ(name, L"installer.exe");
}

} // namespace
