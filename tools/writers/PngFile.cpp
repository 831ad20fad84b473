/*
 * Writes and reads 8-bit truecolour PNG without a compressor. WritePng puts filter byte 0 before
 * every row, wraps the rows in stored deflate blocks inside a zlib stream, and frames the result
 * as IHDR, IDAT and IEND chunks. ReadPng walks the chunks, joins the IDAT bodies and accepts only
 * that same layout.
 */
#include "tools/writers/PngFile.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Table-driven reflected CRC-32. The crc argument is inverted on entry and on exit, so passing in
// a previous result continues the CRC over more bytes.
uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i)
        crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Both sums are reduced modulo 65521 after every byte, so neither overflows; b goes in the high
// half.
uint32_t Adler32(const std::vector<uint8_t>& d) {
    uint32_t a = 1, b = 0;
    for (uint8_t v : d) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

// Big-endian, as PNG stores every number.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<uint8_t>(v >> s));
}

uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    // The CRC covers the type and data but not the length, so it starts after the length field.
    Put32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, Crc32(out.data() + start, out.size() - start));
}

} // namespace

bool WritePng(const std::string& path, const TRgbImage& image) {
    if (image.Width <= 0 || image.Height <= 0 ||
        image.Pixels.size() != size_t(image.Width) * image.Height * 3)
        return false;
    std::vector<uint8_t> raw;
    for (int32_t y = 0; y < image.Height; ++y) {
        raw.push_back(0); // no filter
        auto row = image.Pixels.begin() + ptrdiff_t(y) * image.Width * 3;
        raw.insert(raw.end(), row, row + image.Width * 3);
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    // At least one block is written, and each holds up to 65535 bytes, the most a stored block's
    // 16-bit length allows. 300 rows of 100 pixels give 90300 raw bytes, written as blocks of
    // 65535 and 24765.
    for (size_t pos = 0; pos < raw.size() || pos == 0;) {
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        // The ones' complement of the length follows the length; both are little-endian.
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + ptrdiff_t(pos), raw.begin() + ptrdiff_t(pos + n));
        pos += n;
        if (last)
            break;
    }
    Put32(z, Adler32(raw));
    std::vector<uint8_t> out(kSignature, kSignature + 8);
    std::vector<uint8_t> ihdr;
    Put32(ihdr, static_cast<uint32_t>(image.Width));
    Put32(ihdr, static_cast<uint32_t>(image.Height));
    // Bit depth 8 and colour type 2 (RGB), then default compression, filter and interlace.
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0}); // 8-bit RGB
    Chunk(out, "IHDR", ihdr);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    // False when the file could not be opened or written.
    return bool(f);
}

TRgbImage CropImage(const TRgbImage& whole, int32_t left, int32_t top, int32_t right,
                    int32_t bottom) {
    TRgbImage part;
    part.Width = right - left;
    part.Height = bottom - top;
    for (int32_t y = top; y < bottom; ++y) {
        // Row y of the crop starts (y * Width + left) * 3 bytes in: width 10, left 2 and y 1 give
        // 36.
        const auto row =
            whole.Pixels.begin() +
            static_cast<ptrdiff_t>((size_t(y) * size_t(whole.Width) + size_t(left)) * 3);
        part.Pixels.insert(part.Pixels.end(), row, row + ptrdiff_t(part.Width) * 3);
    }
    return part;
}

bool ReadPng(const std::string& path, TRgbImage& image) {
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (d.size() < 8 || !std::equal(kSignature, kSignature + 8, d.begin()))
        return false;
    std::vector<uint8_t> z;
    int32_t w = 0, h = 0;
    // The pos + 12 <= size test keeps the subtraction below from underflowing, and a length that
    // runs past the data rejects the file. IDAT bodies are joined in order and other chunks are
    // skipped.
    for (size_t pos = 8; pos + 12 <= d.size();) {
        uint32_t len = Get32(&d[pos]);
        if (len > d.size() - pos - 12)
            return false;
        std::string type(d.begin() + ptrdiff_t(pos + 4), d.begin() + ptrdiff_t(pos + 8));
        const uint8_t* body = &d[pos + 8];
        if (type == "IHDR") {
            // Requires a 13-byte body, depth 8, colour type 2 and no interlace.
            if (len != 13 || body[8] != 8 || body[9] != 2 || body[12] != 0)
                return false;
            w = static_cast<int32_t>(Get32(body));
            h = static_cast<int32_t>(Get32(body + 4));
        } else if (type == "IDAT") {
            z.insert(z.end(), body, body + len);
        }
        pos += 12 + len;
    }
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192 || z.size() < 2)
        return false;
    std::vector<uint8_t> raw;
    for (size_t pos = 2;;) {
        // Any block type but stored (bits 1 and 2 zero) fails. The length is read little-endian
        // and the two complement bytes are skipped.
        if (pos + 5 > z.size() || (z[pos] & 6) != 0)
            return false; // only stored blocks
        bool last = z[pos] & 1;
        size_t n = z[pos + 1] | size_t(z[pos + 2]) << 8;
        pos += 5;
        if (n > z.size() - pos)
            return false;
        raw.insert(raw.end(), z.begin() + ptrdiff_t(pos), z.begin() + ptrdiff_t(pos + n));
        pos += n;
        if (last)
            break;
    }
    const size_t rowBytes = size_t(w) * 3 + 1;
    // Each row must be its filter byte plus 3 * w bytes, and every filter byte must be 0.
    if (raw.size() != rowBytes * h)
        return false;
    image.Width = w;
    image.Height = h;
    image.Pixels.clear();
    for (int32_t y = 0; y < h; ++y) {
        if (raw[y * rowBytes] != 0)
            return false;
        image.Pixels.insert(image.Pixels.end(), raw.begin() + ptrdiff_t(y * rowBytes + 1),
                            raw.begin() + ptrdiff_t((y + 1) * rowBytes));
    }
    return true;
}
