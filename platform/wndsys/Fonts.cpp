#include "platform/wndsys/Fonts.h"

#include "platform/wndsys/FallbackFont.h"
#include "platform/wndsys/TTFont.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace wndsys {
namespace {

constexpr int32_t kMinFontSize = 6;
constexpr int32_t kMaxFontSize = 64;

// System fonts that cover GBK, best first.
constexpr const char* kSystemFonts[] = {
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/arphic/uming.ttc",
};

// One font a size. The font file is chosen once, by the first size asked for, and every later size
// is opened from the same file.
class FontCache {
public:
    ITTFont* Get(int32_t pixelSize) {
        ITTFont*& slot = m_Fonts[static_cast<size_t>(pixelSize - kMinFontSize)];
        if (slot == nullptr) {
            slot = Make(pixelSize);
        }
        return slot;
    }

private:
    ITTFont* Make(int32_t pixelSize) {
        std::unique_ptr<CTTFont> font = m_bSearched ? OpenChosen(pixelSize) : Search(pixelSize);
        if (font == nullptr) {
            if (!m_bWarned) {
                m_bWarned = true;
                std::fprintf(stderr,
                             "wndsys: no CJK font found (install fonts-wqy-zenhei); text is drawn with "
                             "the built-in fallback font\n");
            }
            return &m_Fallback;
        }
        m_Owned.push_back(std::move(font));
        return m_Owned.back().get();
    }

    std::unique_ptr<CTTFont> OpenChosen(int32_t pixelSize) const {
        return m_strPath.empty() ? nullptr : CTTFont::Open(m_strPath.c_str(), pixelSize);
    }

    std::unique_ptr<CTTFont> Search(int32_t pixelSize) {
        m_bSearched = true;
        const char* chosen = std::getenv("TAVREL_FONT");
        if (chosen != nullptr && chosen[0] != '\0') {
            if (std::unique_ptr<CTTFont> font = CTTFont::Open(chosen, pixelSize)) {
                m_strPath = chosen;
                return font;
            }
            std::fprintf(stderr, "wndsys: TAVREL_FONT=%s cannot be loaded; trying the system fonts\n",
                         chosen);
        }
        for (const char* path : kSystemFonts) {
            if (std::unique_ptr<CTTFont> font = CTTFont::Open(path, pixelSize)) {
                m_strPath = path;
                return font;
            }
        }
        return nullptr;
    }

    std::array<ITTFont*, kMaxFontSize - kMinFontSize + 1> m_Fonts{};
    std::vector<std::unique_ptr<CTTFont>> m_Owned;
    CFallbackFont m_Fallback;
    std::string m_strPath;
    bool m_bSearched = false;
    bool m_bWarned = false;
};

} // namespace

ITTFont* GetToolkitFont(int32_t pixelSize) {
    static FontCache cache;
    return cache.Get(std::clamp(pixelSize, kMinFontSize, kMaxFontSize));
}

} // namespace wndsys
