#include "toolkit/XWindow.h"

#include "platform/wndsys/BuildReport.h"
#include "platform/wndsys/DesktopImpl.h"
#include "platform/wndsys/GameDesktop.h"
#include "platform/wndsys/WindowGeometry.h"
#include "platform/wndsys/WindowList.h"
#include "toolkit/CImageLoader.h"
#include "toolkit/IBitmap.h"
#include "toolkit/ICanvas.h"
#include "toolkit/IResObject.h"
#include "toolkit/XDesktop.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <typeinfo>

namespace {

// Serials start at 1 and go up by one for each window, so they tell apart two windows that had the
// same address one after the other.
std::atomic<uint64_t> g_NextSerial{1};

// The ancestor (or the window itself) that sits in the desktop's child list; null for the desktop.
XWindow* TopLevelOf(XWindow* window, const XDesktop* desktop) {
    XWindow* w = window;
    while (w != nullptr && w->GetParent() != desktop) {
        w = w->GetParent();
    }
    return w;
}

// Tells the window's desktop, if it has one, that the bounds of its windows moved.
void NoteLayout(const XWindow* window) {
    if (XDesktop* desktop = window->GetDesktop()) {
        XDesktop::Impl::Of(*desktop).NoteLayout();
    }
}

// A child with no children of its own whose rectangle and overhang miss the update has nothing
// to paint there: passing it is one compare.
bool MissesUpdate(const WRect& rect, const WRect& overhang, const WRect& update) {
    if (!wndsys::IsEmptyRect(wndsys::IntersectRect(rect, update))) {
        return false;
    }
    return wndsys::IsEmptyRect(overhang) || wndsys::IsEmptyRect(wndsys::IntersectRect(
                                                OffsetRectClamped(overhang, rect.left, rect.top), update));
}

} // namespace

XWindow::XWindow() : m_nSerial(g_NextSerial.fetch_add(1)) {}

XWindow::~XWindow() {
    wndsys::EndDescribedWindow(this);
    DetachFromParent();
    // One child at a time from the live list: a child's destructor may take a sibling with it.
    while (!m_Children.empty()) {
        XWindow* child = m_Children.back();
        m_Children.pop_back();
        child->m_pParent = nullptr;
        if (child->m_bAutoDelete) {
            delete child;
        }
    }
    if (m_pOwnImage != nullptr) {
        CImageLoader::GetInstance()->FreeImage(m_pOwnImage);
    }
}

bool XWindow::IsTransparent(WPoint point) {
    return !PtInWindow(point);
}

void XWindow::SetVisible(bool visible) {
    if (m_bVisible == visible) {
        return;
    }
    // Marked while the window shows: before it hides, after it shows.
    if (!visible) {
        InvalidRect();
    }
    m_bVisible = visible;
    if (visible) {
        InvalidRect();
    } else {
        if (XDesktop* desktop = GetDesktop()) {
            XDesktop::Impl::Of(*desktop).HideToolTipOf(this);
        }
    }
}

int32_t XWindow::OnMouseDown(int32_t, int32_t, WPoint) {
    return 0;
}

int32_t XWindow::OnMouseUp(int32_t, int32_t, WPoint) {
    return 0;
}

int32_t XWindow::OnMouseMove(int32_t, int32_t, WPoint) {
    return 0;
}

int32_t XWindow::OnMouseEnter() {
    return 0;
}

int32_t XWindow::OnMouseExit() {
    return 0;
}

void XWindow::OnActivate(bool) {}

void XWindow::OnEscape() {}

void XWindow::OnEraseBkgnd(ICanvas* canvas, const WRect& rect) {
    if (canvas == nullptr || m_nAlpha == 0) {
        return;
    }
    if (m_pBitmap != nullptr) {
        // The bitmap sits at the window's corner; the canvas leaves out what lies outside the part.
        const WRect& rc = m_rcWindow;
        // Each side is the smaller of window and bitmap: a bitmap 100 wide in a window 80 wide is
        // drawn with width 80. The back colour is not used while there is a bitmap.
        const int32_t width = ClampToInt32(std::min<int64_t>(RectWidth(rc), m_pBitmap->GetWidth()));
        const int32_t height = ClampToInt32(std::min<int64_t>(RectHeight(rc), m_pBitmap->GetHeight()));
        m_pBitmap->Draw(canvas, rc.left, rc.top, width, height, 0, 0, m_bMask ? kDrawMasked : 0);
    } else if (m_bBackColor) {
        canvas->FillRect(rect, m_clrBack, 0, m_nAlpha);
    }
}

void XWindow::OnPaint(ICanvas* canvas) {
    if (canvas == nullptr || !m_bVisible) {
        return;
    }
    const WRect* update = m_pPaintArea;
    if (update == nullptr) {
        OnEraseBkgnd(canvas, m_rcWindow);
        OnDraw(canvas, m_rcWindow);
    } else if (const WRect area = wndsys::IntersectRect(m_rcWindow, *update); !wndsys::IsEmptyRect(area)) {
        OnEraseBkgnd(canvas, area);
        OnDraw(canvas, area);
    }
    // By index, checked on every step: a child's painting may change the list.
    size_t i = 0;
    while (i < m_Children.size()) {
        XWindow* child = m_Children[i];
        const bool visible =
            child->m_bVisible && !(update != nullptr && child->m_Children.empty() &&
                                   MissesUpdate(child->m_rcWindow, child->m_rcOverhang, *update));
        if (visible) {
            child->m_pPaintArea = update;
            canvas->BeginWindow(child);
            child->OnPaint(canvas);
            canvas->EndWindow(child);
        }
        i = wndsys::IndexAfter(m_Children, i, child);
        // A child that left the list during its paint had the area cleared as it left.
        if (visible && i > 0 && m_Children[i - 1] == child) {
            child->m_pPaintArea = nullptr;
        }
    }
}

void XWindow::OnDraw(ICanvas*, const WRect&) {}

void XWindow::SetParent(XWindow* parent) {
    if (parent == m_pParent) {
        return;
    }
    if (parent != nullptr) {
        // AddWindow also takes the window out of its old parent. If it refuses because of a cycle,
        // the old parent stays.
        parent->AddWindow(this);
    } else {
        DetachFromParent();
    }
}

XWindow* XWindow::GetParent() const {
    return m_pParent;
}

void XWindow::AddWindow(XWindow* child) {
    // A window cannot hold itself or one of its ancestors.
    if (child == nullptr || wndsys::IsWithin(this, child)) {
        return;
    }
    // A control joins its parent once its description is applied and its images loaded.
    wndsys::EndDescribedWindow(child);
    if (child->m_pParent == this &&
        std::find(m_Children.begin(), m_Children.end(), child) != m_Children.end()) {
        return;
    }
    child->DetachFromParent();
    m_Children.push_back(child);
    child->m_pParent = this;
    // A control given its description's place before it had a parent takes it now.
    if (child->m_bRectAwaitsParent) {
        child->m_bRectAwaitsParent = false;
        // Held at the limits edge by edge, as SetRelativeRect holds a place given with a parent.
        if (m_rcWindow.left != 0 || m_rcWindow.top != 0) {
            if (child->m_bVisible) {
                child->InvalidRect();
            }
            child->OffsetTree(m_rcWindow.left, m_rcWindow.top);
            if (child->m_bVisible) {
                child->InvalidRect();
            }
        }
    }
    NoteLayout(this);
    if (child->m_bVisible) {
        child->InvalidRect();
    }
}

void XWindow::RemoveWindow(XWindow* child) {
    if (child == nullptr || child->m_pParent != this) {
        return;
    }
    XDesktop* desktop = GetDesktop();
    if (desktop != nullptr) {
        XDesktop::Impl::Of(*desktop).NoteLayout();
    }
    if (child->m_bVisible) {
        child->InvalidRect();
    }
    const auto it = std::find(m_Children.begin(), m_Children.end(), child);
    if (it != m_Children.end()) {
        m_Children.erase(it);
    }
    child->m_pParent = nullptr;
    child->m_pPaintArea = nullptr;
    if (desktop != nullptr) {
        XDesktop::Impl::Of(*desktop).ForgetWindow(child);
    }
}

void XWindow::DetachFromParent() {
    if (m_pParent != nullptr) {
        m_pParent->RemoveWindow(this);
    }
}

int32_t XWindow::GetChildCount() const {
    return static_cast<int32_t>(m_Children.size());
}

XWindow* XWindow::GetChild(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_Children.size()) {
        return nullptr;
    }
    return m_Children[static_cast<size_t>(index)];
}

// Looks at direct children only; a child that has children of its own has to pass the event on
// itself.
XWindow* XWindow::ChildAt(WPoint point) const {
    // IsTransparent is the window's own code and may change the list, hence the checked index.
    size_t i = m_Children.size();
    while (i > 0) {
        --i;
        if (i >= m_Children.size()) {
            // The list has shrunk below the index, so the walk goes on from its new end.
            i = m_Children.size();
            continue;
        }
        XWindow* child = m_Children[i];
        if (child->m_bVisible && child->PtInWindow(point) && !child->IsTransparent(point)) {
            return child;
        }
    }
    return nullptr;
}

XDesktop* XWindow::GetDesktop() const {
    const XWindow* root = this;
    while (root->m_pParent != nullptr) {
        root = root->m_pParent;
    }
    // The host's desktop by its type, which costs less than the cast (the desktop is asked for on
    // every invalidation).
    if (typeid(*root) == typeid(GameDesktop)) {
        return static_cast<GameDesktop*>(const_cast<XWindow*>(root));
    }
    return dynamic_cast<XDesktop*>(const_cast<XWindow*>(root));
}

void XWindow::SetAutoDelete(bool autoDelete) {
    m_bAutoDelete = autoDelete;
}

bool XWindow::IsAutoDelete() const {
    return m_bAutoDelete;
}

const WRect& XWindow::GetWindowRect() const {
    return m_rcWindow;
}

void XWindow::SetRelativeRect(const WRect& rect) {
    if (m_pParent == nullptr) {
        SetWindowPos(rect);
        // Set after SetWindowPos, since that call clears the flag.
        m_bRectAwaitsParent = true;
        return;
    }
    const WRect& origin = m_pParent->GetWindowRect();
    SetWindowPos(OffsetRectClamped(rect, origin.left, origin.top));
}

void XWindow::SetWindowPos(const WRect& rect) {
    m_bRectAwaitsParent = false;
    if (wndsys::SameRect(rect, m_rcWindow)) {
        return;
    }
    if (m_bVisible) {
        InvalidRect();
    }
    m_rcWindow = rect;
    NoteLayout(this);
    if (m_bVisible) {
        InvalidRect();
    }
}

void XWindow::MoveWindow(int32_t dx, int32_t dy) {
    // The window keeps its size at the edge of the range; a child outside it is held at the limits.
    dx = OffsetWithin(std::min(m_rcWindow.left, m_rcWindow.right),
                      std::max(m_rcWindow.left, m_rcWindow.right), dx);
    dy = OffsetWithin(std::min(m_rcWindow.top, m_rcWindow.bottom),
                      std::max(m_rcWindow.top, m_rcWindow.bottom), dy);
    if (dx == 0 && dy == 0) {
        return;
    }
    if (m_bVisible) {
        InvalidRect();
    }
    OffsetTree(dx, dy);
    NoteLayout(this);
    if (m_bVisible) {
        InvalidRect();
    }
}

void XWindow::OffsetTree(int32_t dx, int32_t dy) {
    m_rcWindow = OffsetRectClamped(m_rcWindow, dx, dy);
    for (XWindow* child : m_Children) {
        child->OffsetTree(dx, dy);
    }
}

bool XWindow::PtInWindow(WPoint point) const {
    return wndsys::RectHolds(m_rcWindow, point);
}

bool XWindow::IsVisible() const {
    return m_bVisible;
}

void XWindow::SetAlpha(int32_t alpha) {
    // Clamped before the comparison, so asking for 300 on a window already at 255 changes nothing
    // and causes no repaint.
    alpha = std::clamp(alpha, 0, 255);
    if (alpha != m_nAlpha) {
        m_nAlpha = alpha;
        InvalidRect();
    }
}

int32_t XWindow::GetAlpha() const {
    return m_nAlpha;
}

void XWindow::SetMask(bool mask) {
    if (mask != m_bMask) {
        m_bMask = mask;
        InvalidRect();
    }
}

bool XWindow::IsMask() const {
    return m_bMask;
}

void XWindow::SetEnabled(bool enabled) {
    if (enabled != m_bEnabled) {
        m_bEnabled = enabled;
        InvalidRect();
    }
}

bool XWindow::IsEnabled() const {
    return m_bEnabled;
}

void XWindow::SetFont(ITTFont* font) {
    if (font != m_pFont) {
        m_pFont = font;
        InvalidRect();
    }
}

ITTFont* XWindow::GetFont() const {
    return m_pFont;
}

void XWindow::SetBitmap(IBitmap* bitmap) {
    if (bitmap != m_pBitmap) {
        m_pBitmap = bitmap;
        InvalidRect();
    }
}

IBitmap* XWindow::GetBitmap() const {
    return m_pBitmap;
}

void XWindow::SetBackColor(WPixel color) {
    // The flag is tested too, so the first call takes effect even if the colour equals the value
    // m_clrBack already holds.
    if (!m_bBackColor || color != m_clrBack) {
        m_bBackColor = true;
        m_clrBack = color;
        InvalidRect();
    }
}

void XWindow::SetWndTraits(uint32_t traits, bool on) {
    m_nTraits = on ? (m_nTraits | traits) : (m_nTraits & ~traits);
}

uint32_t XWindow::GetWndTraits() const {
    return m_nTraits;
}

void XWindow::SetId(int32_t id) {
    m_nId = id;
}

int32_t XWindow::GetId() const {
    return m_nId;
}

void XWindow::SetText(const char* text) {
    const char* value = text != nullptr ? text : "";
    if (m_strText != value) {
        m_strText.assign(value);
        InvalidRect();
    }
}

const char* XWindow::GetText() const {
    return m_strText.c_str();
}

void XWindow::InvalidRect(const WRect* rect) {
    for (const XWindow* w = this; w != nullptr; w = w->m_pParent) {
        if (!w->m_bVisible) {
            return;
        }
    }
    XDesktop* desktop = GetDesktop();
    if (desktop == nullptr) {
        return;
    }
    XDesktop::Impl& impl = XDesktop::Impl::Of(*desktop);
    if (rect != nullptr) {
        impl.AddDirty(*rect);
        return;
    }
    impl.AddDirty(m_rcWindow);
    if (!wndsys::IsEmptyRect(m_rcOverhang)) {
        impl.AddDirty(OffsetRectClamped(m_rcOverhang, m_rcWindow.left, m_rcWindow.top));
    }
    // A shown child may lie outside the window: what it shows goes and comes with the window.
    WRect outside{0, 0, 0, 0};
    for (const XWindow* child : m_Children) {
        XDesktop::Impl::AddTreeBounds(*child, outside, true);
    }
    if (!wndsys::IsEmptyRect(outside) &&
        !wndsys::SameRect(wndsys::IntersectRect(outside, m_rcWindow), outside)) {
        impl.AddDirty(outside);
    }
}

void XWindow::SetOverhang(const WRect& rect) {
    m_rcOverhang = rect;
    NoteLayout(this);
}

WRect XWindow::ClipToPaint(const WRect& rect) const {
    const WRect* update = m_pPaintArea;
    return update != nullptr ? wndsys::IntersectRect(rect, *update) : rect;
}

void XWindow::LoadAllImage() {
    if (m_pRes == nullptr) {
        return;
    }
    const char* name = m_pRes->GetString("bitmap");
    if (name == nullptr || *name == '\0') {
        return;
    }
    CImageLoader* loader = CImageLoader::GetInstance();
    const wndsys::DescribedWindowScope scope(this);
    IBitmap* image = loader->LoadImageA(name);
    if (image == nullptr) {
        return;
    }
    // Loaded before the old one is freed, so that reloading the same image keeps it in the loader.
    if (m_pOwnImage != nullptr) {
        if (m_pBitmap == m_pOwnImage) {
            m_pBitmap = nullptr;
        }
        loader->FreeImage(m_pOwnImage);
    }
    m_pOwnImage = image;
    SetBitmap(image);
}

void XWindow::SetActive() {
    XDesktop* desktop = GetDesktop();
    if (desktop == nullptr) {
        return;
    }
    // Activation is kept per top-level window, so a control activates the one it sits in. For the
    // desktop itself TopLevelOf gives null and nothing happens.
    if (XWindow* top = TopLevelOf(this, desktop)) {
        XDesktop::Impl::Of(*desktop).Activate(top);
    }
}

bool XWindow::IsActive() const {
    XDesktop* desktop = GetDesktop();
    if (desktop == nullptr) {
        return false;
    }
    // A control therefore counts as active whenever the top-level window around it is.
    XWindow* top = TopLevelOf(const_cast<XWindow*>(this), desktop);
    return top != nullptr && XDesktop::Impl::Of(*desktop).m_pActive == top;
}

void XWindow::BringToTopLevel() {
    XDesktop* desktop = GetDesktop();
    if (desktop == nullptr) {
        return;
    }
    if (XWindow* top = TopLevelOf(this, desktop)) {
        XDesktop::Impl::Of(*desktop).RaiseToTop(top);
    }
}

void XWindow::SetResObject(IResObject* res, int32_t typeNumber) {
    m_pRes = res;
    // The number is -1 whenever there is no description, whatever typeNumber was passed.
    m_nResNumber = res != nullptr ? typeNumber : -1;
}

IResObject* XWindow::GetResObject() const {
    return m_pRes;
}

int32_t XWindow::GetResNumber() const {
    return m_nResNumber;
}

const char* XWindow::GetResClassName() const {
    // A missing description or a null name becomes an empty string, so callers can compare the
    // result without a null check.
    const char* name = m_pRes != nullptr ? m_pRes->GetClassName() : nullptr;
    return name != nullptr ? name : "";
}

uint64_t XWindow::GetSerial() const {
    return m_nSerial;
}
