/*
 * Hands out shared bitmaps read from PNG files in the data folder, one for each normalised name.
 * LoadImageA adds a reference for each successful call and reads the file only when the name is
 * not held yet; FreeImage gives one back and deletes the bitmap with the last. A failed load is
 * not stored, so the next request tries the file again.
 */
#include "toolkit/CImageLoader.h"

#include "platform/wndsys/Bitmap.h"
#include "platform/wndsys/BuildReport.h"
#include "platform/wndsys/DataName.h"
#include "platform/wndsys/PngFile.h"
#include "toolkit/Geometry.h"

#include <memory>

struct CImageLoader::Entry {
    std::unique_ptr<CBitmap> bitmap;
    int32_t references = 0;
};

namespace {

std::unique_ptr<CBitmap> LoadBitmap(const std::string& path, const char* name) {
    PngImage image;
    const PngReadError error = ReadPngWithReason(path.c_str(), image);
    if (error != PngReadError::None) {
        wndsys::ReportImageFailure(name, error);
        return nullptr;
    }
    auto bitmap = std::make_unique<CBitmap>(image.width, image.height);
    // Four bytes a pixel, rows without padding: in an image 3 pixels wide the second row starts at
    // byte 12.
    const uint8_t* p = image.rgba.data();
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x, p += 4) {
            bitmap->SetPixel(x, y, MakeWPixel(p[0], p[1], p[2]), p[3]);
        }
    }
    // This has to follow the last SetPixel, which would drop the spans.
    bitmap->ComputeSpans();
    return bitmap;
}

} // namespace

CImageLoader* CImageLoader::GetInstance() {
    static CImageLoader loader;
    return &loader;
}

CImageLoader::CImageLoader() : m_strFolder(".") {}

CImageLoader::~CImageLoader() {
    for (auto& [name, entry] : m_Images) {
        delete entry;
    }
}

IBitmap* CImageLoader::LoadImageA(const char* name) {
    const std::string key = wndsys::NormaliseDataName(name);
    if (key.empty()) {
        return nullptr;
    }
    if (auto it = m_Images.find(key); it != m_Images.end()) {
        ++it->second->references;
        return it->second->bitmap.get();
    }
    std::unique_ptr<CBitmap> bitmap = LoadBitmap(m_strFolder + "/" + key, name);
    if (bitmap == nullptr) {
        return nullptr;
    }
    auto entry = std::make_unique<Entry>();
    entry->bitmap = std::move(bitmap);
    entry->references = 1;
    IBitmap* result = entry->bitmap.get();
    // The map holds a bare pointer, so from here FreeImage or the destructor must delete the
    // entry.
    m_Images.emplace(key, entry.release());
    return result;
}

void CImageLoader::FreeImage(IBitmap* image) {
    if (image == nullptr) {
        return;
    }
    // Found by address, as callers hand back only the pointer; one that matches no entry, such as
    // a sub-bitmap, is ignored.
    for (auto it = m_Images.begin(); it != m_Images.end(); ++it) {
        if (it->second->bitmap.get() == image) {
            if (--it->second->references == 0) {
                delete it->second;
                m_Images.erase(it);
            }
            return;
        }
    }
}

// The key leaves the folder out, so images already held are still returned for their names after a
// change.
void CImageLoader::SetDataFolder(const char* folder) {
    m_strFolder = folder != nullptr && folder[0] != '\0' ? folder : ".";
}

int32_t CImageLoader::GetLoadedCount() const {
    return static_cast<int32_t>(m_Images.size());
}
