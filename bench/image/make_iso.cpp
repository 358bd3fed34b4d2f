// Writes the image of a folder, as the benchmark times it: make_iso [--udf] <folder> <image.iso> [title]
#include "base/Failure.h"
#include "base/Utf8.h"
#include "isoimage/tests/PosixFolder.h"

#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    // Index of the folder argument; the option moves it, and the image and title after it, from 1
    // to 2.
    int first = 1;
    const bool udf = argc > 1 && std::string_view(argv[1]) == "--udf";
    if (udf)
        ++first;
    if (argc - first < 2) {
        std::fprintf(stderr, "usage: make_iso [--udf] <folder> <image.iso> [title]\n");
        return 2;
    }
    try {
        std::u16string title = u"Bench";
        if (argc - first > 2) {
            // Nothing comes back when the argument is not valid UTF-8, which ends in the catch
            // below with exit code 1.
            const auto given = posixfolder::Utf16(argv[first + 2]);
            if (!given)
                throw Failure(L"The title is not UTF-8.");
            title = *given;
        }
        const auto bytes =
            posixfolder::WriteFolderImage(argv[first], argv[first + 1], title, 0, nullptr, udf);
        // Prints 0 when no size was returned.
        std::printf("%llu\n", static_cast<unsigned long long>(bytes.value_or(0)));
    } catch (const Failure& failure) {
        // The failure's text is wide, so it is turned into UTF-8 for the narrow stream.
        std::fprintf(stderr, "make_iso: %s\n", utf8::Encode(utf16::Units(failure.Text())).c_str());
        return 1;
    }
    return 0;
}
