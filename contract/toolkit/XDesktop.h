#pragma once

#include "toolkit/XWindow.h"

#include <cstdint>
#include <memory>

class ITimeAxis;
class XToolTip;

// The game desktop: the top-level windows are its children, the last one on top. It owns the
// system tooltip and the time axis. The host makes it and drives it (the pointer, the keys,
// painting, the clock) through the platform's own side of it, which windows do not need.
class WNDSYS_API XDesktop : public XWindow {
public:
    ~XDesktop() override;

    XToolTip* GetSysToolTip();
    ITimeAxis* GetTimeAxis();

    // What the desktop keeps and does besides its child list; only the toolkit knows it.
    class Impl;

protected:
    XDesktop(int32_t width, int32_t height);

private:
    std::unique_ptr<Impl> m_pImpl;
};
