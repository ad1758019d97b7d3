/*
 * Resolves scenario names to toolkit windows, feeds pointer and key events to the desktop, and
 * renders windows as text lines or pixels. FindWindow yields the pointer that Move, Press and Dump
 * then dereference, so callers must rule out null first. Dump paints into a RecordingCanvas and
 * reads the lines back window by window, while Paint, PaintDirty and Shot draw on a CSurface. The
 * constructor registers the desktop and this object as its observer, and the destructor withdraws
 * both; in between, tooltip and axis events go to the trace.
 */
#include "sandbox/screen/Screen.h"

#include "platform/win/PlatformState.h"
#include "platform/wndsys/PngFile.h"
#include "platform/wndsys/Surface.h"
#include "platform/wndsys/SurfaceCanvas.h"
#include "sandbox/screen/RecordingCanvas.h"
#include "sandbox/text/Gbk.h"
#include "sandbox/trace/Trace.h"
#include "toolkit/CImageLoader.h"
#include "toolkit/XButton.h"
#include "toolkit/XEdit.h"
#include "toolkit/XLabel.h"
#include "toolkit/XListBox.h"

#include <algorithm>
#include <charconv>

namespace sandbox {

namespace {

struct NamedDescription {
    std::string_view name;
    int32_t number;
    bool counted; // status0 to status3: the windows of 481 in the order they were made
};

// FindWindow takes the first entry whose name is a prefix of the text and looks no further. No
// name here is a prefix of another, so their order is free; a new one that breaks this would hide
// the longer names after it.
constexpr NamedDescription kNames[] = {
    {"menu", 480, false},
    {"status", 481, true},
    {"board", 48115, false},
    {"conditions", 48140, false},
};

// The screen's background, a dark slate.
constexpr WPixel kBackground = MakeWPixel(32, 40, 48);

// The four edges as stored, not a width and height: a 100 by 30 window at 10,20 reads
// "10,20,110,50".
std::string RectText(const WRect& rc) {
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
           std::to_string(rc.bottom);
}

// The whole text must be one non-negative decimal number: "12" gives 12, while "", "12a", "-1" and
// a value beyond int32 give nothing.
std::optional<int32_t> ParseIndex(std::string_view text) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

// Counts nth by serial rather than by place among the desktop's children. With serials 7, 3 and 9,
// nth 1 is the window with serial 7; once the one with serial 3 is gone, nth 1 is serial 9.
XWindow* TopLevelWindow(XDesktop& desktop, int32_t number, int32_t nth) {
    XWindow* found = nullptr;
    std::vector<XWindow*> matches;
    for (int32_t i = 0; i < desktop.GetChildCount(); ++i) {
        XWindow* window = desktop.GetChild(i);
        if (window->GetResNumber() == number) {
            matches.push_back(window);
        }
    }
    std::sort(matches.begin(), matches.end(),
              [](const XWindow* a, const XWindow* b) { return a->GetSerial() < b->GetSerial(); });
    if (nth >= 0 && static_cast<size_t>(nth) < matches.size()) {
        found = matches[static_cast<size_t>(nth)];
    }
    return found;
}

// Writes each child as a state line, then its painted lines, its list lines and its own children,
// two spaces deeper per level. The canvas must already hold the painting, since nothing is painted
// here.
void DumpChildren(const RecordingCanvas& canvas, XWindow* window, const std::string& indent,
                  std::vector<std::string>& out) {
    for (int32_t i = 0; i < window->GetChildCount(); ++i) {
        XWindow* child = window->GetChild(i);
        std::string line = indent + "child " + std::to_string(child->GetResNumber()) + " " +
                           child->GetResClassName() + " visible=" + (child->IsVisible() ? "1" : "0") +
                           " rect=" + RectText(child->GetWindowRect()) +
                           " enabled=" + (child->IsEnabled() ? "1" : "0");
        auto* list = dynamic_cast<XListBox*>(child);
        if (dynamic_cast<XLabel*>(child) != nullptr || dynamic_cast<XEdit*>(child) != nullptr ||
            dynamic_cast<XButton*>(child) != nullptr) {
            line += " text=" + QuoteGbk(child->GetText());
        }
        if (list != nullptr) {
            line +=
                " top=" + std::to_string(list->GetTopIndex()) + " sel=" + std::to_string(list->GetCurSel());
        }
        out.push_back(std::move(line));
        const std::string inner = indent + "  ";
        for (const std::string& painted : canvas.LinesOf(child)) {
            out.push_back(inner + painted);
        }
        // Goes through the full count whatever the top index is, so lines scrolled out of view are
        // dumped too.
        if (list != nullptr) {
            for (int32_t k = 0; k < list->GetCount(); ++k) {
                out.push_back(inner + "line " + std::to_string(k) + " " + QuoteGbk(list->GetLineText(k)));
            }
        }
        DumpChildren(canvas, child, inner, out);
    }
}

} // namespace

Screen::Screen(Trace& trace, const std::string& dataDir) : m_Trace(trace), m_Desktop(kWidth, kHeight) {
    m_Desktop.SetObserver(this);
    wndsys::SetGameDesktop(&m_Desktop);
    CImageLoader::GetInstance()->SetDataFolder(dataDir.c_str());
    WinSetClientOrigin(MainWindow(), WPoint{0, 0});
}

// This body runs while m_Desktop still exists. The global pointer must not outlive the desktop,
// and without the observer the desktop's own destruction cannot call back into this object.
Screen::~Screen() {
    WinForgetWindow(MainWindow());
    wndsys::SetGameDesktop(nullptr);
    m_Desktop.SetObserver(nullptr);
}

// "status2/5" splits into child 5 and "status2"; the rest "2" picks the third window of 481 by
// serial, and its child with resource number 5 is returned.
XWindow* Screen::FindWindow(std::string_view name) {
    std::optional<int32_t> child;
    if (const size_t slash = name.find('/'); slash != std::string_view::npos) {
        child = ParseIndex(name.substr(slash + 1));
        // A slash without a valid number, as in "menu/", finds nothing instead of falling back to
        // the window itself.
        if (!child) {
            return nullptr;
        }
        name = name.substr(0, slash);
    }
    XWindow* window = nullptr;
    for (const NamedDescription& entry : kNames) {
        if (!name.starts_with(entry.name)) {
            continue;
        }
        const std::string_view rest = name.substr(entry.name.size());
        if (entry.counted) {
            const std::optional<int32_t> nth = ParseIndex(rest);
            // A bare "status" fails as well, because the empty rest does not parse.
            if (nth && *nth < 4) {
                window = TopLevelWindow(m_Desktop, entry.number, *nth);
            }
        } else if (rest.empty()) {
            window = TopLevelWindow(m_Desktop, entry.number, 0);
        }
        break;
    }
    if (window == nullptr || !child) {
        return window;
    }
    return ChildBuiltFrom(*window, std::to_string(*child));
}

// Compares resource numbers, not positions, among direct children only; the first match wins when
// a number occurs twice.
XWindow* Screen::ChildBuiltFrom(XWindow& window, std::string_view index) {
    const std::optional<int32_t> number = ParseIndex(index);
    if (!number) {
        return nullptr;
    }
    for (int32_t i = 0; i < window.GetChildCount(); ++i) {
        if (window.GetChild(i)->GetResNumber() == *number) {
            return window.GetChild(i);
        }
    }
    return nullptr;
}

namespace {

// A point relative to a window's corner, held within the int32 range for a window placed far out.
WPoint PointIn(const XWindow& window, int32_t x, int32_t y) {
    const WRect& rc = window.GetWindowRect();
    return WPoint{AddClamped(rc.left, x), AddClamped(rc.top, y)};
}

} // namespace

void Screen::Move(XWindow* window, int32_t x, int32_t y) {
    m_Desktop.PointerMove(PointIn(*window, x, y));
}

void Screen::Press(XWindow* window, int32_t x, int32_t y, int32_t button) {
    // Taken once, so press and release hit the same point even if a handler moves the window in
    // between. The window is not touched again after this.
    const WPoint point = PointIn(*window, x, y);
    m_Desktop.PointerMove(point);
    m_Desktop.PointerDown(button, point);
    m_Desktop.PointerUp(button, point);
}

void Screen::KeyEscape() {
    m_Desktop.KeyEscape();
}

std::vector<std::string> Screen::Dump(XWindow* window, std::string_view name) {
    RecordingCanvas canvas;
    // OnPaint is called directly here, so the window has to be announced by hand for its lines to
    // be filed under it.
    canvas.BeginWindow(window);
    window->OnPaint(&canvas);
    canvas.EndWindow(window);

    std::vector<std::string> out;
    auto* list = dynamic_cast<XListBox*>(window);
    out.push_back("window " + std::string(name) + " visible=" + (window->IsVisible() ? "1" : "0") +
                  " rect=" + RectText(window->GetWindowRect()) +
                  (list != nullptr ? " top=" + std::to_string(list->GetTopIndex()) : std::string()));
    for (const std::string& painted : canvas.LinesOf(window)) {
        out.push_back("  " + painted);
    }
    // A list box dumped by itself lists its lines as it does as a child.
    if (list != nullptr) {
        for (int32_t k = 0; k < list->GetCount(); ++k) {
            out.push_back("  line " + std::to_string(k) + " " + QuoteGbk(list->GetLineText(k)));
        }
    }
    DumpChildren(canvas, window, "  ", out);
    return out;
}

void Screen::Paint(CSurface& surface) {
    CSurfaceCanvas canvas(surface);
    canvas.FillRect(WRect{0, 0, kWidth, kHeight}, kBackground, 0, 255);
    m_Desktop.Paint(&canvas);
}

bool Screen::PaintDirty(CSurface& surface, WRect* painted) {
    WRect dirty{};
    if (!m_Desktop.TakeDirty(&dirty)) {
        return false;
    }
    CSurfaceCanvas canvas(surface);
    // The clip must be set before the fill, which names the whole screen: unclipped, it would wipe
    // pixels that the desktop's partial paint does not restore.
    canvas.SetClip(dirty);
    canvas.FillRect(WRect{0, 0, kWidth, kHeight}, kBackground, 0, 255);
    m_Desktop.Paint(canvas, dirty);
    if (painted != nullptr) {
        *painted = dirty;
    }
    return true;
}

bool Screen::Shot(const std::string& path) {
    // A footer 40 high makes an 800 by 640 picture, with the footer starting at row 600.
    CSurface surface(kWidth, kHeight + (m_pShotFooter != nullptr ? m_pShotFooter->Height() : 0));
    Paint(surface);
    if (m_pShotFooter != nullptr) {
        m_pShotFooter->Paint(surface, kHeight);
    }
    return WritePng(surface, path.c_str());
}

void Screen::OnToolTipShow(const char* text, WPoint at) {
    // Asked before the line is built, so a disabled trace costs no string work.
    if (m_Trace.Enabled()) {
        m_Trace.Add("tooltip " + QuoteGbk(text == nullptr ? "" : text) + " at=" + std::to_string(at.x) + "," +
                    std::to_string(at.y));
    }
}

void Screen::OnToolTipHide() {
    if (m_Trace.Enabled()) {
        m_Trace.Add("tooltip hide");
    }
}

void Screen::OnAxisAdd(int32_t intervalMs) {
    if (m_Trace.Enabled()) {
        m_Trace.Add("axis add " + std::to_string(intervalMs));
    }
}

void Screen::OnAxisRemove() {
    if (m_Trace.Enabled()) {
        m_Trace.Add("axis remove");
    }
}

} // namespace sandbox
