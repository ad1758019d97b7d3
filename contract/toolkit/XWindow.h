#pragma once

#include "toolkit/Geometry.h"
#include "toolkit/WndSysApi.h"

#include <cstdint>
#include <string>
#include <vector>

class IBitmap;
class ICanvas;
class IResObject;
class ITTFont;
class XDesktop;

// Mouse buttons as the pointer handlers receive them.
enum : int32_t { kMouseLeft = 1, kMouseRight = 2 };

// The toolkit's plain window. Rectangles and points are in desktop coordinates; moving a window
// moves its children with it. A window sits in its parent's child list, the last child on top;
// the top-level windows are the desktop's children.
class WNDSYS_API XWindow {
public:
    XWindow();
    // Leaves its parent and the desktop's bookkeeping; deletes the children it owns (those the
    // toolkit made, and those handed over with SetAutoDelete) and lets the others go.
    virtual ~XWindow();
    XWindow(const XWindow&) = delete;
    XWindow& operator=(const XWindow&) = delete;

    // The toolkit's table of virtual operations, in this order.

    // True when the point should go to whatever lies below: outside the window by default.
    virtual bool IsTransparent(WPoint point);
    virtual void SetVisible(bool visible);
    // Pointer handlers return 1 when they took the event. The plain window takes nothing.
    virtual int32_t OnMouseDown(int32_t button, int32_t flags, WPoint point);
    virtual int32_t OnMouseUp(int32_t button, int32_t flags, WPoint point);
    virtual int32_t OnMouseMove(int32_t button, int32_t flags, WPoint point);
    virtual int32_t OnMouseEnter();
    virtual int32_t OnMouseExit();
    virtual void OnActivate(bool active);
    virtual void OnEscape();
    // The two handlers below get the part of the window to paint: all of its rectangle, or during
    // a paint of what was invalidated the part of it that the paint covers. Either way they lay out
    // by the window's rectangle and may skip what lies outside the part.
    // Paints the background: the window's bitmap at its top-left corner, or its colour.
    virtual void OnEraseBkgnd(ICanvas* canvas, const WRect& rect);
    // Paints a visible window: background, OnDraw, then every visible child bottom to top. During a
    // paint of what was invalidated, a window outside it gets no handler call; its children are
    // still asked, as they may lie outside it.
    virtual void OnPaint(ICanvas* canvas);
    // Paints what the window shows over its background; nothing for the plain window.
    virtual void OnDraw(ICanvas* canvas, const WRect& rect);

    // Parent and children.
    void SetParent(XWindow* parent);
    XWindow* GetParent() const;
    // Appends the child to the list (once; a child of another window leaves that one first).
    void AddWindow(XWindow* child);
    void RemoveWindow(XWindow* child);
    int32_t GetChildCount() const;
    XWindow* GetChild(int32_t index) const;
    // The topmost visible child whose rectangle holds the point and that is not transparent there.
    XWindow* ChildAt(WPoint point) const;
    // The desktop at the top of the parent chain, or null.
    XDesktop* GetDesktop() const;
    // The parent's child list deletes this window when it goes.
    void SetAutoDelete(bool autoDelete);
    bool IsAutoDelete() const;

    // Place.
    const WRect& GetWindowRect() const;
    // Puts this window at the rectangle; its children stay where they are.
    void SetWindowPos(const WRect& rect);
    // Puts this window at a rectangle relative to its parent's top-left corner. A window without a
    // parent yet takes its place when it is attached to one.
    void SetRelativeRect(const WRect& rect);
    // Moves the window and its children by the offset. A move toward a limit of the int32 range
    // stops where the window meets it, so that the window keeps its size.
    void MoveWindow(int32_t dx, int32_t dy);
    bool PtInWindow(WPoint point) const;

    // State.
    bool IsVisible() const;
    void SetAlpha(int32_t alpha);
    int32_t GetAlpha() const;
    void SetMask(bool mask);
    bool IsMask() const;
    void SetEnabled(bool enabled);
    bool IsEnabled() const;
    void SetFont(ITTFont* font);
    ITTFont* GetFont() const;
    // The bitmap is not owned; null removes it.
    void SetBitmap(IBitmap* bitmap);
    IBitmap* GetBitmap() const;
    void SetBackColor(WPixel color);
    void SetWndTraits(uint32_t traits, bool on);
    uint32_t GetWndTraits() const;
    void SetId(int32_t id);
    int32_t GetId() const;
    // GBK text; a null text is empty.
    void SetText(const char* text);
    const char* GetText() const;

    // Marks the rectangle (the whole window when null) for the desktop's next paint. Nothing is
    // marked for a window that does not show: hidden itself or inside a hidden window.
    void InvalidRect(const WRect* rect = nullptr);
    // The part of the rectangle (desktop coordinates) that the desktop's paint in progress covers:
    // all of it, unless the desktop is painting only what was invalidated.
    WRect ClipToPaint(const WRect& rect) const;
    // Loads the images that the window's description names (its "bitmap") through the image
    // loader; they are released when the window goes.
    void LoadAllImage();
    // Makes this window's top-level window the desktop's active window.
    void SetActive();
    bool IsActive() const;
    // Raises the top-level window to the top of the desktop without activating it.
    void BringToTopLevel();

    // What the window was built from, for hosts and tools: the description (null for one made by
    // code), its type number (-1 then) and the order in which windows were made.
    void SetResObject(IResObject* res, int32_t typeNumber);
    IResObject* GetResObject() const;
    int32_t GetResNumber() const;
    const char* GetResClassName() const;
    uint64_t GetSerial() const;

protected:
    // For a window that paints outside its rectangle (a name above a frame): the part outside,
    // relative to the window's top-left corner, that marking the whole window marks too.
    void SetOverhang(const WRect& rect);

private:
    // The desktop reorders its windows and keeps its tooltip outside its child list.
    friend class XDesktop;

    void DetachFromParent();
    // Moves this window and its descendants without marking anything for painting.
    void OffsetTree(int32_t dx, int32_t dy);

    XWindow* m_pParent = nullptr;
    std::vector<XWindow*> m_Children;
    // While the desktop paints only part of itself, that part; null otherwise. Whoever paints the
    // window sets it for the paint and clears it after (or when the window leaves its parent), so
    // that painting reads it from the window itself.
    const WRect* m_pPaintArea = nullptr;
    WRect m_rcWindow{0, 0, 0, 0};
    WRect m_rcOverhang{0, 0, 0, 0};
    bool m_bVisible = true;
    bool m_bEnabled = true;
    bool m_bMask = false;
    bool m_bAutoDelete = false;
    bool m_bRectAwaitsParent = false;
    bool m_bBackColor = false;
    int32_t m_nAlpha = 255;
    int32_t m_nId = 0;
    uint32_t m_nTraits = 0;
    WPixel m_clrBack = 0;
    ITTFont* m_pFont = nullptr;
    IBitmap* m_pBitmap = nullptr;
    IBitmap* m_pOwnImage = nullptr;
    IResObject* m_pRes = nullptr;
    int32_t m_nResNumber = -1;
    uint64_t m_nSerial = 0;
    std::string m_strText;
};
