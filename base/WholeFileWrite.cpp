// The writing side of WholeFile, apart from the reading side so that a program that only reads links none
// of it.
#include "base/WholeFile.h"

#include "base/WholeFileNative.h"

namespace wholefile {

using namespace native;

namespace {

// Set only by tests, for one Replace.
std::optional<std::size_t> failWriteAfter;

bool WriteContent(File& out, std::string_view bytes, std::optional<std::size_t> failAfter) {
    if (failAfter) {
        out.WriteAll(bytes.substr(0, std::min(*failAfter, bytes.size())));
        return false;
    }
    return out.WriteAll(bytes);
}

} // namespace

WriteFailure::WriteFailure(std::wstring file)
    : Failure(L"Unable to write to " + file), path_(std::move(file)) {}

std::wstring TemporaryPathFor(std::wstring_view file) {
    return std::wstring(file) + L".tmp";
}

void FailNextReplaceAfter(std::size_t bytes) {
    failWriteAfter = bytes;
}

void Replace(const std::wstring& file, std::string_view bytes) {
    const std::optional<std::size_t> failAfter = std::exchange(failWriteAfter, std::nullopt);
    const std::optional<NativePath> target = ToNative(file);
    const std::optional<NativePath> temporary = ToNative(TemporaryPathFor(file));
    if (!target || !temporary || ExamineTarget(*target) == Target::Refused)
        throw WriteFailure(file);

    File out;
    if (CreateToWrite(*temporary, out)) {
        bool written = WriteContent(out, bytes, failAfter) && out.Sync();
        written = out.Close() && written;
        if (written && RenameOver(*temporary, *target))
            return;
    }
    out.Close();
    RemoveIfThere(*temporary);
    throw WriteFailure(file);
}

} // namespace wholefile
