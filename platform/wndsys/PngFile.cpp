#include "platform/wndsys/PngFile.h"

#include "platform/wndsys/Surface.h"

#include <png.h>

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

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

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
    png_set_sig_bytes(png, kSignatureSize);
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
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTransparency) {
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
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
            rows.clear();
        }
        if (rows.size() == height) {
            for (png_uint_32 y = 0; y < height; ++y) {
                rows[y] = image.rgba.data() + rowBytes * y;
            }
            ok = ReadRows(png, info, rows.data());
        }
    }
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    if (ok) {
        image.width = static_cast<int32_t>(width);
        image.height = static_cast<int32_t>(height);
    }
    return ok;
}

bool WriteRows(png_structp png, png_infop info, FILE* file, png_uint_32 width, png_uint_32 height,
               int colorType, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

// Writes rows of 8-bit samples, channels of them a pixel; removes a partly written file.
bool WriteFile(const char* path, int32_t width, int32_t height, int colorType, int channels,
               std::vector<uint8_t>& samples) {
    if (path == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (size_t y = 0; y < rows.size(); ++y) {
        rows[y] = samples.data() + rowBytes * y;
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
                                          static_cast<png_uint_32>(height), colorType, rows.data());
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    }
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        std::remove(path);
    }
    return ok;
}

// Widens a 5- or 6-bit channel to 8 bits by repeating its high bits, so that full scale stays full.
uint8_t Expand5(unsigned value) {
    return static_cast<uint8_t>((value << 3) | (value >> 2));
}

uint8_t Expand6(unsigned value) {
    return static_cast<uint8_t>((value << 2) | (value >> 4));
}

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
    const int32_t width = surface.GetWidth();
    const int32_t height = surface.GetHeight();
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint8_t> rgb(count * 3);
    const WPixel* pixels = surface.GetPixels();
    for (size_t i = 0; i < count; ++i) {
        const unsigned pixel = pixels[i];
        rgb[i * 3] = Expand5(pixel >> 11);
        rgb[i * 3 + 1] = Expand6((pixel >> 5) & 0x3F);
        rgb[i * 3 + 2] = Expand5(pixel & 0x1F);
    }
    return WriteFile(path, width, height, PNG_COLOR_TYPE_RGB, 3, rgb);
}

bool WritePngRgba(const PngImage& image, const char* path) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        return false;
    }
    std::vector<uint8_t> rgba = image.rgba;
    return WriteFile(path, image.width, image.height, PNG_COLOR_TYPE_RGB_ALPHA, 4, rgba);
}
