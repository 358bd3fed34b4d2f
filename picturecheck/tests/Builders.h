#pragma once
// Picture files written field by field, so that each test shows exactly what a file holds.
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace builders {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& out, std::uint32_t v);
void Put32(Bytes& out, std::uint32_t v);
void Set16(Bytes& out, std::size_t at, std::uint32_t v);
void Set32(Bytes& out, std::size_t at, std::uint32_t v);
Bytes Concat(std::initializer_list<Bytes> parts);
// A copy with one field changed, or cut to its first `keep` bytes.
Bytes With16(Bytes bytes, std::size_t at, std::uint32_t v);
Bytes With32(Bytes bytes, std::size_t at, std::uint32_t v);
Bytes Cut(Bytes bytes, std::size_t keep);

// A file a check must refuse, and a pair on either side of one limit.
struct Refused {
    std::string label;
    Bytes file;
};
struct Limit {
    std::string label;
    Bytes within;
    Bytes beyond;
};
inline void PrintTo(const Refused& c, std::ostream* out) {
    *out << c.label;
}
inline void PrintTo(const Limit& c, std::ostream* out) {
    *out << c.label;
}

// A bitmap info header (40 bytes) or, with `headerSize` 12, a core header.
Bytes InfoHeader(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t compression = 0,
                 std::uint32_t imageSize = 0, std::uint32_t coloursUsed = 0, std::uint32_t headerSize = 40);
// Header, a grey colour table of `entries` (four bytes each) and rows of `stride` bytes.
Bytes PackedDib(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t entries = 0);
// The 14-byte file header and a packed bitmap; `pixelsAt` counts from the file's start.
Bytes BmpFile(const Bytes& dib, std::uint32_t pixelsAt);
// An 8-bit run-length bitmap file: each row a run of `width` pixels of one colour, then the end code.
Bytes Rle8File(std::int32_t width, std::int32_t height, const Bytes& stream);

// A PNG stream of `width` x `height` with the given chunks after the header, each checksummed.
struct Chunk {
    const char* type;
    Bytes data;
};
Bytes Png(std::uint32_t width, std::uint32_t height, std::initializer_list<Chunk> after,
          std::uint8_t depth = 8, std::uint8_t colourType = 6);
// An .ico file whose directory names each image in turn.
Bytes IcoFile(std::initializer_list<Bytes> images);
// An icon's bitmap image: 32 bits, the colour rows above the mask rows.
Bytes IconBitmap(std::int32_t size);

// Windows metafile records, then the header and end record around them.
class Wmf {
public:
    Wmf& Add(std::uint16_t function, std::initializer_list<std::int32_t> words);
    Wmf& Add(std::uint16_t function, const std::vector<std::int32_t>& words);
    // Parameter words followed by raw bytes (padded to a word).
    Wmf& Add(std::uint16_t function, std::initializer_list<std::int32_t> words, const Bytes& tail);
    // A record whose size field says `sizeWords`, whatever it holds.
    Wmf& Raw(std::uint32_t sizeWords, std::uint16_t function, const Bytes& body);
    Bytes Build(std::uint16_t objects = 8, bool withEnd = true) const;

private:
    Bytes records_;
};
// The placeable header before a Windows metafile.
Bytes Placeable(const Bytes& wmf, std::int16_t left, std::int16_t top, std::int16_t right,
                std::int16_t bottom, std::uint16_t unitsPerInch);

// Enhanced metafile records, then the header and end record around them.
class Emf {
public:
    Emf& Add(std::uint32_t type, std::initializer_list<std::uint32_t> words);
    Emf& Add(std::uint32_t type, const Bytes& body);
    // A record whose size field says `size`, whatever it holds.
    Emf& Raw(std::uint32_t type, std::uint32_t size, const Bytes& body);
    // Frame in hundredths of a millimetre; the device of 1000 x 800 pixels and 250 x 200 millimetres
    // makes one pixel a quarter millimetre.
    Bytes Build(std::int32_t frameRight = 2500, std::int32_t frameBottom = 1250, std::uint16_t handles = 8,
                bool withEnd = true) const;

private:
    Bytes records_;
    std::uint32_t count_ = 0;
};
// Little-endian words of a float, for transforms.
std::uint32_t FloatBits(float v);

} // namespace builders
