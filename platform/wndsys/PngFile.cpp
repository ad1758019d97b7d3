#include "platform/wndsys/PngFile.h"

#include "platform/wndsys/RowDeflater.h"
#include "platform/wndsys/Surface.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Large enough for any image of the toolkit, small enough that a hostile header cannot ask for
// gigabytes.
constexpr png_uint_32 kMaxSide = kMaxPngSide;
constexpr size_t kSignatureSize = 8;

// unique_ptr does not call its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// libpng does not allow an error handler to return; the jump lands in the setjmp of the helper
// whose libpng call failed.
[[noreturn]] void OnPngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp to the setjmp below. The functions that call setjmp hold only
// trivially destructible locals and read none of them after the jump, so that a jump skips no
// destructor and sees no stale register.
bool ReadHeader(png_structp png, png_infop info, FILE* file, png_uint_32* width, png_uint_32* height) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_init_io(png, file);
    // ReadFile has already consumed the signature, so libpng must be told not to expect it again.
    png_set_sig_bytes(png, kSignatureSize);
    // Set before png_read_info, which then fails on a longer side. At the limit an image takes
    // 8192 * 8192 * 4 bytes, or 256 MiB.
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);

    const png_byte colorType = png_get_color_type(png, info);
    const png_byte bitDepth = png_get_bit_depth(png, info);
    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (hasTransparency) {
        png_set_tRNS_to_alpha(png);
    }
    if (bitDepth == 16) {
        png_set_scale_16(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    // A palette image with a tRNS chunk gets its alpha from that chunk, so only images with
    // neither source of alpha get the constant 0xFF after blue.
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTransparency) {
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    // Makes info describe the converted rows, so that the row size compared below is the output's
    // and not the file's.
    png_read_update_info(png, info);

    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    // A row of 100 pixels must come to 400 bytes, the stride by which ReadFile lays out its
    // buffer.
    return png_get_rowbytes(png, info) == static_cast<size_t>(*width) * 4;
}

bool ReadRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

bool ReadFile(FILE* file, PngImage& image) {
    png_byte signature[kSignatureSize];
    if (std::fread(signature, 1, kSignatureSize, file) != kSignatureSize ||
        png_sig_cmp(signature, 0, kSignatureSize) != 0) {
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    bool ok = false;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    if (info != nullptr && ReadHeader(png, info, file, &width, &height)) {
        const size_t rowBytes = static_cast<size_t>(width) * 4;
        std::vector<png_bytep> rows;
        try {
            image.rgba.resize(rowBytes * height);
            rows.resize(height);
        } catch (const std::bad_alloc&) {
            // An empty list differs from the height, which libpng does not let be zero, so running
            // out of memory leaves ok false.
            rows.clear();
        }
        if (rows.size() == height) {
            for (png_uint_32 y = 0; y < height; ++y) {
                // Taken after the resize, since growing the vector could move the pixels.
                rows[y] = image.rgba.data() + rowBytes * y;
            }
            ok = ReadRows(png, info, rows.data());
        }
    }
    // Reached after success and failure alike; info is passed only when it was made.
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    if (ok) {
        image.width = static_cast<int32_t>(width);
        image.height = static_cast<int32_t>(height);
    }
    return ok;
}

// Gives the 8-bit samples of one row at a time, row after row.
class RowSource {
public:
    virtual const uint8_t* Row(png_uint_32 y) = 0;

protected:
    ~RowSource() = default;
};

// libpng's default tries every filter on every row and compresses at zlib's level 6: about 440
// instructions a pixel of a screenshot. No filter and the fastest level write it at a fifth of
// that, about 7% larger; a filter or zlib's run-length strategy costs more than it saves here.
void ChooseCompression(png_structp png) {
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
}

bool WriteRows(png_structp png, png_infop info, FILE* file, png_uint_32 width, png_uint_32 height,
               int colorType, RowSource& source) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_init_io(png, file);
    ChooseCompression(png);
    png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < height; ++y) {
        png_write_row(png, source.Row(y));
    }
    png_write_end(png, info);
    return true;
}

// Writes rows of 8-bit samples, as the source gives them; removes a partly written file.
bool WriteFile(const char* path, int32_t width, int32_t height, int colorType, RowSource& source) {
    if (path == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    bool ok = false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (png != nullptr) {
        png_infop info = png_create_info_struct(png);
        ok = info != nullptr && WriteRows(png, info, file, static_cast<png_uint_32>(width),
                                          static_cast<png_uint_32>(height), colorType, source);
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    }
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        std::remove(path);
    }
    return ok;
}

// A 5- or 6-bit channel widens to 8 bits by repeating its high bits, so that full scale stays
// full. The high byte of an RGB565 pixel holds red and green's top three bits, the low byte
// green's low three and blue; each byte's share of the widened red, green and blue bytes (in
// memory order, on a little-endian machine) is a table entry, and the two shares are ORed.
constexpr uint32_t WidenedBytes(unsigned pixel) {
    const unsigned red = pixel >> 11;
    const unsigned green = (pixel >> 5) & 0x3F;
    const unsigned blue = pixel & 0x1F;
    const unsigned r = (red << 3) | (red >> 2);
    const unsigned g = (green << 2) | (green >> 4);
    const unsigned b = (blue << 3) | (blue >> 2);
    return r | (g << 8) | (b << 16);
}
// Green's top bits come from the high byte alone, so the two shares overlap nowhere.
template <bool High> constexpr std::array<uint32_t, 256> WideningTable() {
    std::array<uint32_t, 256> table{};
    for (unsigned byte = 0; byte < table.size(); ++byte) {
        table[byte] = WidenedBytes(High ? byte << 8 : byte);
    }
    return table;
}
constexpr std::array<uint32_t, 256> kWideHigh = WideningTable<true>();
constexpr std::array<uint32_t, 256> kWideLow = WideningTable<false>();
// The Png tests check every pixel of the 65,536 against the formula.
static_assert(std::endian::native == std::endian::little, "a widened pixel is stored as its bytes");

// The size in the header chunk, which comes first after the signature.
bool HeaderTooLarge(FILE* file) {
    unsigned char header[24];
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fread(header, 1, sizeof(header), file) != sizeof(header) ||
        std::memcmp(header + 12, "IHDR", 4) != 0) {
        return false;
    }
    const auto read32 = [&](size_t at) {
        return (png_uint_32{header[at]} << 24) | (png_uint_32{header[at + 1]} << 16) |
               (png_uint_32{header[at + 2]} << 8) | png_uint_32{header[at + 3]};
    };
    return read32(16) > kMaxSide || read32(20) > kMaxSide;
}

void StoreBig32(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value >> 24);
    p[1] = static_cast<uint8_t>(value >> 16);
    p[2] = static_cast<uint8_t>(value >> 8);
    p[3] = static_cast<uint8_t>(value);
}

// A chunk: its length, type, data and the CRC of type and data.
bool WriteChunk(FILE* file, const char* type, const uint8_t* data, size_t size) {
    uint8_t head[8];
    StoreBig32(head, static_cast<uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    if (size > 0) {
        crc = crc32(crc, data, static_cast<uInt>(size));
    }
    uint8_t tail[4];
    StoreBig32(tail, static_cast<uint32_t>(crc));
    return std::fwrite(head, 1, sizeof(head), file) == sizeof(head) &&
           (size == 0 || std::fwrite(data, 1, size, file) == size) &&
           std::fwrite(tail, 1, sizeof(tail), file) == sizeof(tail);
}

} // namespace

bool ReadPng(const char* path, PngImage& image) {
    return ReadPngWithReason(path, image) == PngReadError::None;
}

PngReadError ReadPngWithReason(const char* path, PngImage& image) {
    image = PngImage{};
    if (path == nullptr) {
        return PngReadError::Missing;
    }
    FilePtr file(std::fopen(path, "rb"));
    if (file == nullptr) {
        return PngReadError::Missing;
    }
    if (!ReadFile(file.get(), image)) {
        image = PngImage{};
        return HeaderTooLarge(file.get()) ? PngReadError::TooLarge : PngReadError::Broken;
    }
    return PngReadError::None;
}

bool WritePng(const CSurface& surface, const char* path) {
    if (path == nullptr || surface.GetWidth() <= 0 || surface.GetHeight() <= 0) {
        return false;
    }
    const auto width = static_cast<size_t>(surface.GetWidth());
    const auto height = static_cast<size_t>(surface.GetHeight());
    // Each row widened from the surface's 16 bits after its filter byte (none). Four bytes are
    // stored a pixel, the fourth overwritten by the next pixel's red; the row has a byte to spare
    // at its end for the last.
    std::vector<uint8_t> row(1 + width * 3 + 1, 0);
    wndsys::RowDeflater deflater(1 + width * 3, 3);
    for (size_t y = 0; y < height; ++y) {
        const WPixel* pixels = surface.GetPixels() + width * y;
        uint8_t* out = row.data() + 1;
        for (size_t x = 0; x < width; ++x, out += 3) {
            const uint32_t rgb = kWideHigh[pixels[x] >> 8] | kWideLow[pixels[x] & 0xFF];
            std::memcpy(out, &rgb, sizeof(rgb));
        }
        deflater.AddRow(row.data());
    }
    uint8_t header[13];
    StoreBig32(header, static_cast<uint32_t>(width));
    StoreBig32(header + 4, static_cast<uint32_t>(height));
    header[8] = 8;  // bits a sample
    header[9] = 2;  // truecolour
    header[10] = 0; // deflate
    header[11] = 0; // the five filters
    header[12] = 0; // not interlaced
    const std::vector<uint8_t>& data = deflater.Finish();
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bool ok = std::fwrite(kSignature, 1, sizeof(kSignature), file) == sizeof(kSignature) &&
              WriteChunk(file, "IHDR", header, sizeof(header)) &&
              WriteChunk(file, "IDAT", data.data(), data.size()) && WriteChunk(file, "IEND", nullptr, 0);
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        std::remove(path);
    }
    return ok;
}

bool WritePngRgba(const PngImage& image, const char* path) {
    class ImageRows final : public RowSource {
    public:
        explicit ImageRows(const PngImage& image) : m_Image(image) {}
        const uint8_t* Row(png_uint_32 y) override {
            return m_Image.rgba.data() + static_cast<size_t>(m_Image.width) * 4 * y;
        }

    private:
        const PngImage& m_Image;
    };
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        return false;
    }
    ImageRows rows(image);
    return WriteFile(path, image.width, image.height, PNG_COLOR_TYPE_RGB_ALPHA, rows);
}
