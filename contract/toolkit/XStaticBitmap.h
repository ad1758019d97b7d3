#pragma once

#include "toolkit/XWindow.h"

// Shows its bitmap (SetBitmap) and nothing else.
class WNDSYS_API XStaticBitmap : public XWindow {
public:
    XStaticBitmap();
    ~XStaticBitmap() override;
};
