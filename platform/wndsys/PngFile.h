#pragma once

#include "toolkit/WndSysApi.h"

#include <cstdint>
#include <vector>

class CSurface;

// An image as 8-bit red, green, blue and alpha, four bytes a pixel, row after row.
struct PngImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;
};

// Reads any PNG (palette, grey, 1 to 16 bits, with or without transparency) as RGBA; an image
// without transparency is opaque. False, with the image emptied, for a missing, broken or
// oversized file.
WNDSYS_API bool ReadPng(const char* path, PngImage& image);

// The longest side an image may have.
constexpr int32_t kMaxPngSide = 8192;

// Why ReadPng refused a file.
enum class PngReadError { None, Missing, TooLarge, Broken };
WNDSYS_API PngReadError ReadPngWithReason(const char* path, PngImage& image);

// Writes the surface as an 8-bit RGB PNG, for screenshots. False when the file cannot be written
// or the surface is empty.
WNDSYS_API bool WritePng(const CSurface& surface, const char* path);

// Writes the image as an 8-bit RGBA PNG. False when the file cannot be written, the image is
// empty or its pixels do not match its size.
WNDSYS_API bool WritePngRgba(const PngImage& image, const char* path);
