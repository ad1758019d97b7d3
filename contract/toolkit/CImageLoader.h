#pragma once

#include "toolkit/WndSysApi.h"

#include <cstdint>
#include <map>
#include <string>

class IBitmap;

// PNG images by name from the data folder. A name is a path inside the folder with either kind of
// slash ("Data\Image\Team\hpbar.png"); absolute names and names that climb out are refused. An
// image is loaded once and counted: every LoadImageA wants its FreeImage.
class WNDSYS_API CImageLoader {
public:
    static CImageLoader* GetInstance();

    // Null when the name is refused or the file is missing or not a PNG.
    IBitmap* LoadImageA(const char* name);
    // Null and images the loader did not give are ignored.
    void FreeImage(IBitmap* image);

    // For the host: the folder that names are resolved in.
    void SetDataFolder(const char* folder);
    // Images loaded and not yet freed.
    int32_t GetLoadedCount() const;

private:
    CImageLoader();
    ~CImageLoader();

    struct Entry;
    std::string m_strFolder;
    std::map<std::string, Entry*> m_Images;
};
