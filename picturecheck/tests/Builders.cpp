/*
 * Builds bitmaps, PNG streams, icons and metafiles as byte vectors in memory, as input for tests.
 * The small Put functions append numbers, and the format builders stack headers and data on top of
 * them, filling in sizes, offsets and checksums. Wmf and Emf gather records in the order they are
 * added, and Build then puts a header in front. Damaged input comes from changing a finished
 * result with With16, With32 or Cut, or from passing false sizes to Raw.
 */
#include "Builders.h"

#include <bit>
#include <cstring>

namespace builders {

// Low byte first; bits above the sixteenth are dropped, so 0x12345 writes 45 23.
void Put16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(Bytes& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Overwrites in place and never grows the vector. at() throws for an offset past the end, so a
// mistaken offset in a test shows itself.
void Set16(Bytes& out, std::size_t at, std::uint32_t v) {
    out.at(at) = static_cast<std::uint8_t>(v);
    out.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}

void Set32(Bytes& out, std::size_t at, std::uint32_t v) {
    Set16(out, at, v & 0xFFFF);
    Set16(out, at + 2, v >> 16);
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// Works on its own copy, so one sound sample can serve for many damaged ones.
Bytes With16(Bytes bytes, std::size_t at, std::uint32_t v) {
    Set16(bytes, at, v);
    return bytes;
}

Bytes With32(Bytes bytes, std::size_t at, std::uint32_t v) {
    Set32(bytes, at, v);
    return bytes;
}

// A `keep` above the present size lengthens the data with zeros instead.
Bytes Cut(Bytes bytes, std::size_t keep) {
    bytes.resize(keep);
    return bytes;
}

std::uint32_t FloatBits(float v) {
    return std::bit_cast<std::uint32_t>(v);
}

Bytes InfoHeader(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t compression,
                 std::uint32_t imageSize, std::uint32_t coloursUsed, std::uint32_t headerSize) {
    Bytes out;
    Put32(out, headerSize);
    // The 12-byte header has 16-bit sides and ends after the bit count, so the compression, image
    // size and colour arguments are not used.
    if (headerSize == 12) {
        Put16(out, static_cast<std::uint32_t>(width));
        Put16(out, static_cast<std::uint32_t>(height));
        Put16(out, 1);
        Put16(out, bits);
        return out;
    }
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);
    Put16(out, bits);
    Put32(out, compression);
    Put32(out, imageSize);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, coloursUsed);
    Put32(out, 0);
    // The fields above fill 40 bytes. A larger header size pads them with zeros, a smaller one
    // cuts them short.
    out.resize(headerSize, 0);
    return out;
}

Bytes PackedDib(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t entries) {
    Bytes out = InfoHeader(width, height, bits, 0, 0, entries);
    // A grey ramp, four bytes an entry; past 255 the values start again from 0.
    for (std::uint32_t i = 0; i < entries; ++i) {
        out.insert(out.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i),
                               static_cast<std::uint8_t>(i), 0});
    }
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, which round up to 16 bytes.
    const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    // A negative height marks rows stored top down; the number of rows is its absolute value.
    const std::size_t rows = static_cast<std::size_t>(height < 0 ? -height : height);
    for (std::size_t i = 0; i < stride * rows; ++i) {
        out.push_back(static_cast<std::uint8_t>(i * 7));
    }
    return out;
}

// 14 is the size of the file header. `pixelsAt` is written as given, so it need not match where
// the pixels really are.
Bytes BmpFile(const Bytes& dib, std::uint32_t pixelsAt) {
    Bytes out{'B', 'M'};
    Put32(out, static_cast<std::uint32_t>(14 + dib.size()));
    Put32(out, 0);
    Put32(out, pixelsAt);
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

Bytes Rle8File(std::int32_t width, std::int32_t height, const Bytes& stream) {
    Bytes dib = InfoHeader(width, height, 8, 1, static_cast<std::uint32_t>(stream.size()), 2);
    dib.insert(dib.end(), {0, 0, 0, 0, 255, 255, 255, 0});
    // Taken before the stream is added, as the pixels start right after the two colours: 14 + 40 +
    // 8 = 62 with a 40-byte header.
    const auto pixelsAt = static_cast<std::uint32_t>(14 + dib.size());
    dib.insert(dib.end(), stream.begin(), stream.end());
    return BmpFile(dib, pixelsAt);
}

namespace {

// PNG stores its numbers high byte first, unlike the other formats here.
void PutBig32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

// The CRC-32 that PNG uses, worked out a bit at a time without a table.
std::uint32_t Crc(const Bytes& bytes) {
    std::uint32_t c = 0xFFFFFFFFU;
    for (const std::uint8_t b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        }
    }
    return c ^ 0xFFFFFFFFU;
}

// The length counts the data alone, while the checksum covers type and data. The 13 bytes of IHDR
// thus make a chunk of 4 + 4 + 13 + 4 = 25 bytes. `type` must have at least four characters.
void PutChunk(Bytes& out, const char* type, const Bytes& data) {
    PutBig32(out, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBig32(out, Crc(typed));
}

} // namespace

Bytes Png(std::uint32_t width, std::uint32_t height, std::initializer_list<Chunk> after, std::uint8_t depth,
          std::uint8_t colourType) {
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBig32(header, width);
    PutBig32(header, height);
    header.insert(header.end(), {depth, colourType, 0, 0, 0});
    PutChunk(out, "IHDR", header);
    // Nothing is added after these, so a complete stream needs the end chunk among them.
    for (const Chunk& chunk : after) {
        PutChunk(out, chunk.type, chunk.data);
    }
    return out;
}

// An icon's header counts colour rows and mask rows together, hence the doubled height. For size
// 16 the colours take 4 * 16 * 16 = 1024 bytes and the mask 16 rows of 4, 1088 in all.
Bytes IconBitmap(std::int32_t size) {
    Bytes out = InfoHeader(size, 2 * size, 32);
    const std::size_t side = static_cast<std::size_t>(size);
    out.resize(out.size() + 4 * side * side + (side + 31) / 32 * 4 * side, 0x40);
    return out;
}

Bytes IcoFile(std::initializer_list<Bytes> images) {
    Bytes out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(images.size()));
    // The images follow the whole directory: with two of them, the first starts at 6 + 2 * 16 =
    // 38.
    std::size_t offset = 6 + 16 * images.size();
    for (const Bytes& image : images) {
        // Each entry claims 16 by 16 whatever the image's real size; its byte count and offset are
        // the true ones.
        out.insert(out.end(), {16, 16, 0, 0});
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, static_cast<std::uint32_t>(image.size()));
        Put32(out, static_cast<std::uint32_t>(offset));
        offset += image.size();
    }
    for (const Bytes& image : images) {
        out.insert(out.end(), image.begin(), image.end());
    }
    return out;
}

Wmf& Wmf::Add(std::uint16_t function, std::initializer_list<std::int32_t> words) {
    return Add(function, words, Bytes{});
}

// Takes a list put together at run time. Negative values keep their low 16 bits, so -1 is stored
// as 0xFFFF.
Wmf& Wmf::Add(std::uint16_t function, const std::vector<std::int32_t>& words) {
    Bytes body;
    for (const std::int32_t w : words) {
        Put16(body, static_cast<std::uint32_t>(w) & 0xFFFF);
    }
    return Raw(static_cast<std::uint32_t>(3 + body.size() / 2), function, body);
}

Wmf& Wmf::Add(std::uint16_t function, std::initializer_list<std::int32_t> words, const Bytes& tail) {
    Bytes body;
    for (const std::int32_t w : words) {
        Put16(body, static_cast<std::uint32_t>(w) & 0xFFFF);
    }
    body.insert(body.end(), tail.begin(), tail.end());
    // Record sizes count words, so an odd tail gets a zero byte. One word and a 5-byte tail make 7
    // bytes, padded to 8, for a size of 3 + 4 = 7 words.
    if (body.size() % 2 != 0) {
        body.push_back(0);
    }
    return Raw(static_cast<std::uint32_t>(3 + body.size() / 2), function, body);
}

// Writes the size as told, even when it does not agree with the body.
Wmf& Wmf::Raw(std::uint32_t sizeWords, std::uint16_t function, const Bytes& body) {
    Put32(records_, sizeWords);
    Put16(records_, function);
    records_.insert(records_.end(), body.begin(), body.end());
    return *this;
}

Bytes Wmf::Build(std::uint16_t objects, bool withEnd) const {
    // Works on a copy, so the same builder can be built again, with or without the end record.
    Bytes records = records_;
    if (withEnd) {
        Put32(records, 3);
        Put16(records, 0);
    }
    Bytes out;
    Put16(out, 1);
    Put16(out, 9);
    Put16(out, 0x0300);
    // The size is in words and covers the 18-byte header as well as the records.
    Put32(out, static_cast<std::uint32_t>((18 + records.size()) / 2));
    Put16(out, objects);
    Put32(out, 0);
    Put16(out, 0);
    out.insert(out.end(), records.begin(), records.end());
    return out;
}

Bytes Placeable(const Bytes& wmf, std::int16_t left, std::int16_t top, std::int16_t right,
                std::int16_t bottom, std::uint16_t unitsPerInch) {
    Bytes out;
    Put32(out, 0x9AC6CDD7);
    Put16(out, 0);
    for (const std::int16_t v : {left, top, right, bottom}) {
        Put16(out, static_cast<std::uint16_t>(v));
    }
    Put16(out, unitsPerInch);
    Put32(out, 0);
    std::uint16_t checksum = 0;
    // Runs over the 20 bytes written so far, before the checksum itself is added.
    for (std::size_t i = 0; i < out.size(); i += 2) {
        checksum ^= static_cast<std::uint16_t>(out[i] | out[i + 1] << 8);
    }
    Put16(out, checksum);
    out.insert(out.end(), wmf.begin(), wmf.end());
    return out;
}

Emf& Emf::Add(std::uint32_t type, std::initializer_list<std::uint32_t> words) {
    Bytes body;
    for (const std::uint32_t w : words) {
        Put32(body, w);
    }
    return Add(type, body);
}

Emf& Emf::Add(std::uint32_t type, const Bytes& body) {
    Bytes padded = body;
    // Rounds up to four bytes: a body of 5 becomes 8, and the record's size 16.
    padded.resize((padded.size() + 3) / 4 * 4, 0);
    return Raw(type, static_cast<std::uint32_t>(8 + padded.size()), padded);
}

Emf& Emf::Raw(std::uint32_t type, std::uint32_t size, const Bytes& body) {
    Put32(records_, type);
    Put32(records_, size);
    records_.insert(records_.end(), body.begin(), body.end());
    // Counted here because both Add forms end in Raw.
    ++count_;
    return *this;
}

Bytes Emf::Build(std::int32_t frameRight, std::int32_t frameBottom, std::uint16_t handles,
                 bool withEnd) const {
    Bytes records = records_;
    if (withEnd) {
        // Written straight to the copy, so `count_` does not include it.
        for (const std::uint32_t w : {14U, 20U, 0U, 16U, 20U}) {
            Put32(records, w);
        }
    }
    constexpr std::uint32_t headerBytes = 88;
    Bytes out;
    Put32(out, 1);
    Put32(out, headerBytes);
    // Bounds in pixels, then the frame in hundredths of a millimetre. The device below is 1000
    // pixels over 250 mm, or 4 to the millimetre, so dividing by 25 makes the two agree: a frame
    // of 2500 is 100 pixels.
    for (const std::int32_t v : {0, 0, frameRight / 25, frameBottom / 25, 0, 0, frameRight, frameBottom}) {
        Put32(out, static_cast<std::uint32_t>(v));
    }
    Put32(out, 0x464D4520);
    Put32(out, 0x00010000);
    Put32(out, static_cast<std::uint32_t>(headerBytes + records.size()));
    // The two extra are the header and the end record; the number stays the same when `withEnd` is
    // false.
    Put32(out, count_ + 2);
    Put16(out, handles);
    Put16(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    for (const std::uint32_t v : {1000U, 800U, 250U, 200U}) {
        Put32(out, v);
    }
    out.insert(out.end(), records.begin(), records.end());
    return out;
}

} // namespace builders
