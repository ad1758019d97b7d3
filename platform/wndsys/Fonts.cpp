#include "platform/wndsys/Fonts.h"

#include "platform/wndsys/FallbackFont.h"
#include "platform/wndsys/SystemFonts.h"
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

// No collection we know of holds more faces than this.
constexpr int32_t kMaxFaces = 16;

// The module lays out its lines in byte columns, as the client does, which holds only when every
// half-width character takes one width and a Chinese character exactly two at the size the windows
// use. A face is measured rather than trusted by name, since collections do not mark their
// fixed-pitch faces alike.
bool IsFixedPitchCjk(CTTFont& font) {
    const int32_t narrow = font.GetTextWidth("0");
    if (narrow <= 0) {
        return false;
    }
    for (const char* text : {" ", "i", "W", "m", "."}) {
        if (font.GetTextWidth(text) != narrow) {
            return false;
        }
    }
    // "中" and "国" in GBK.
    for (const char* text : {"\xd6\xd0", "\xb9\xfa"}) {
        if (font.GetTextWidth(text) != 2 * narrow) {
            return false;
        }
    }
    return true;
}

// One font a size. The face is chosen once, by the first size asked for, and every later size is
// opened from the same face.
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
    struct Face {
        std::string path;
        int32_t index = -1;
    };

    ITTFont* Make(int32_t pixelSize) {
        if (!m_bSearched) {
            m_bSearched = true;
            m_Chosen = Search();
        }
        std::unique_ptr<CTTFont> font =
            m_Chosen.index < 0 ? nullptr : CTTFont::Open(m_Chosen.path.c_str(), pixelSize, m_Chosen.index);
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

    // The file's first fixed-pitch face, or no face (index -1). The first face that opens at all,
    // of this file or of one scanned before, is kept in firstOpened.
    static Face Scan(const char* path, Face& firstOpened) {
        for (int32_t index = 0; index < kMaxFaces; ++index) {
            std::unique_ptr<CTTFont> font = CTTFont::Open(path, kDefaultFontSize, index);
            if (font == nullptr) {
                break;
            }
            if (firstOpened.index < 0) {
                firstOpened = {path, index};
            }
            if (IsFixedPitchCjk(*font)) {
                return {path, index};
            }
        }
        return {};
    }

    static Face Search() {
        Face firstOpened;
        const char* named = std::getenv("TAVREL_FONT");
        if (named != nullptr && named[0] != '\0') {
            Face face = Scan(named, firstOpened);
            if (face.index >= 0) {
                return face;
            }
            if (firstOpened.index >= 0) {
                return firstOpened;
            }
            std::fprintf(stderr, "wndsys: TAVREL_FONT=%s cannot be loaded; trying the system fonts\n", named);
        }
        // A collection holds several faces; the first face of them all that is fixed-pitch is
        // taken, else the first face that opens.
        for (const std::string& path : SystemFontFiles()) {
            Face face = Scan(path.c_str(), firstOpened);
            if (face.index >= 0) {
                return face;
            }
        }
        if (firstOpened.index >= 0) {
            std::fprintf(stderr,
                         "wndsys: no fixed-pitch CJK font face found (install fonts-wqy-zenhei); text "
                         "is drawn with %s, face %d, and columns of mixed text do not line up\n",
                         firstOpened.path.c_str(), firstOpened.index);
        }
        return firstOpened;
    }

    std::array<ITTFont*, kMaxFontSize - kMinFontSize + 1> m_Fonts{};
    std::vector<std::unique_ptr<CTTFont>> m_Owned;
    CFallbackFont m_Fallback;
    Face m_Chosen;
    bool m_bSearched = false;
    bool m_bWarned = false;
};

} // namespace

ITTFont* GetToolkitFont(int32_t pixelSize) {
    static FontCache cache;
    return cache.Get(std::clamp(pixelSize, kMinFontSize, kMaxFontSize));
}

} // namespace wndsys
