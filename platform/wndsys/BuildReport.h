#pragma once

#include "platform/wndsys/PngFile.h"

#include <cstdint>
#include <string>

class IResObject;
class XWindow;

namespace wndsys {

// Why the toolkit could not build a window as its description says, told to the host's debug
// output: "window refused 481 child 2: image 'a.png' is missing". The window being built is the
// one whose description was applied last and that has not yet joined its parent; its images are
// the ones loaded meanwhile.
void BeginDescribedWindow(XWindow* window, IResObject* res, int32_t typeNumber);
void EndDescribedWindow(XWindow* window);

// While it lives, images loaded belong to this window (one that loads its own images later).
class DescribedWindowScope {
public:
    explicit DescribedWindowScope(XWindow* window);
    ~DescribedWindowScope();
    DescribedWindowScope(const DescribedWindowScope&) = delete;
    DescribedWindowScope& operator=(const DescribedWindowScope&) = delete;

private:
    XWindow* m_pPrevious;
    std::string m_strPrevious;
};

// Said only while a described window is being built: other images (a portrait) are the host's.
void ReportImageFailure(const char* name, PngReadError error);

} // namespace wndsys
