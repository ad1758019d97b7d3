#pragma once

#include "toolkit/Geometry.h"

#include <cstdint>

class ICanvas;
class ITTFont;

// The colours and small drawing steps the toolkit's own controls share.
namespace wndsys {

constexpr WPixel kTextColor = MakeWPixel(255, 245, 200);
constexpr WPixel kDisabledTextColor = 0x8410;
constexpr WPixel kFrameBackColor = MakeWPixel(20, 24, 36);
constexpr WPixel kFrameBorderColor = MakeWPixel(170, 170, 190);
constexpr WPixel kButtonFaceColor = MakeWPixel(64, 64, 84);
constexpr WPixel kButtonPressedColor = MakeWPixel(40, 40, 56);
constexpr WPixel kButtonBorderColor = MakeWPixel(150, 150, 170);
constexpr WPixel kEditBackColor = MakeWPixel(12, 12, 18);
constexpr WPixel kEditBorderColor = MakeWPixel(110, 110, 124);
constexpr WPixel kSelectionColor = MakeWPixel(60, 82, 132);
constexpr WPixel kScrollTrackColor = MakeWPixel(36, 40, 56);
constexpr WPixel kScrollThumbColor = MakeWPixel(130, 136, 160);
constexpr WPixel kToolTipBackColor = MakeWPixel(16, 16, 20);
constexpr WPixel kYellowTextColor = MakeWPixel(255, 255, 0);
constexpr WPixel kWhiteTextColor = 0xFFFF;

// A one-pixel outline just inside the rectangle.
void DrawFrame(ICanvas* canvas, const WRect& rect, WPixel color);

// The top at which a line of the font sits centred in the band from top to top + height; the top
// itself without a font.
int32_t CenteredTextTop(int64_t top, int64_t height, ITTFont* font);

} // namespace wndsys
