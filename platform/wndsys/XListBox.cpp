#include "toolkit/XListBox.h"

#include "platform/wndsys/WindowDrawing.h"
#include "platform/wndsys/WindowGeometry.h"
#include "toolkit/ICanvas.h"

namespace {

// The list's own size; GetCount is virtual and is not asked on the list box's behalf.
template <class T> int32_t CountOf(const std::vector<T>& list) {
    return static_cast<int32_t>(list.size());
}

} // namespace

XListBox::XListBox() = default;

XListBox::~XListBox() = default;

int32_t XListBox::OnMouseDown(int32_t, int32_t, WPoint point) {
    if (!IsEnabled()) {
        return 0;
    }
    const int32_t line = LineAt(point);
    if (line < 0) {
        return 0;
    }
    SetCurSel(line);
    // A selection handler may destroy the list box; nothing of it is touched after the signal.
    m_sigSelect.emit(line);
    return 1;
}

void XListBox::OnDraw(ICanvas* canvas, const WRect& rect) {
    if (canvas == nullptr) {
        return;
    }
    ITTFont* font = GetFont();
    int32_t top = rect.top;
    int32_t index = 0;
    for (const Line& line : m_Lines) {
        if (top >= rect.bottom) {
            break;
        }
        if (index == m_nCurSel) {
            canvas->FillRect(WRect{rect.left, top, rect.right, top + m_nItemHeight}, wndsys::kSelectionColor,
                             0, 255);
        }
        if (font != nullptr) {
            canvas->DrawText(font, line.strText.c_str(), rect.left + 3,
                             wndsys::CenteredTextTop(top, m_nItemHeight, font), wndsys::kTextColor,
                             &GetWindowRect(), 0);
        }
        top += m_nItemHeight;
        ++index;
    }
}

int32_t XListBox::GetCount() {
    return CountOf(m_Lines);
}

void XListBox::SetItemHeight(int32_t height) {
    if (height >= 1 && height != m_nItemHeight) {
        m_nItemHeight = height;
        InvalidRect();
    }
}

int32_t XListBox::GetItemHeight() {
    return m_nItemHeight;
}

int32_t XListBox::AddString(const char* text, void* data) {
    m_Lines.push_back(Line{text != nullptr ? text : "", data});
    InvalidRect();
    return CountOf(m_Lines) - 1;
}

int32_t XListBox::AddString(const char* text) {
    return AddString(text, nullptr);
}

int32_t XListBox::DeleteString(int32_t index) {
    if (index < 0 || index >= CountOf(m_Lines)) {
        return -1;
    }
    m_Lines.erase(m_Lines.begin() + index);
    if (m_nCurSel == index) {
        m_nCurSel = -1;
    } else if (m_nCurSel > index) {
        --m_nCurSel;
    }
    InvalidRect();
    return CountOf(m_Lines);
}

int32_t XListBox::InsertString(int32_t index, const char* text) {
    if (index < 0 || index > CountOf(m_Lines)) {
        return -1;
    }
    m_Lines.insert(m_Lines.begin() + index, Line{text != nullptr ? text : "", nullptr});
    if (m_nCurSel >= index) {
        ++m_nCurSel;
    }
    InvalidRect();
    return index;
}

void XListBox::ResetContent() {
    m_Lines.clear();
    m_nCurSel = -1;
    InvalidRect();
}

int32_t XListBox::SetItemData(int32_t index, void* data) {
    if (index < 0 || index >= CountOf(m_Lines)) {
        return 0;
    }
    m_Lines[static_cast<size_t>(index)].pData = data;
    return 1;
}

void* XListBox::GetItemData(int32_t index) {
    if (index < 0 || index >= CountOf(m_Lines)) {
        return nullptr;
    }
    return m_Lines[static_cast<size_t>(index)].pData;
}

int32_t XListBox::SetCurSel(int32_t index) {
    const int32_t selected = index >= 0 && index < CountOf(m_Lines) ? index : -1;
    if (selected != m_nCurSel) {
        m_nCurSel = selected;
        InvalidRect();
    }
    return selected;
}

int32_t XListBox::GetCurSel() {
    return m_nCurSel;
}

const char* XListBox::GetLineText(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_Lines.size()) {
        return nullptr;
    }
    return m_Lines[static_cast<size_t>(index)].strText.c_str();
}

int32_t XListBox::LineAt(WPoint point) const {
    if (!PtInWindow(point)) {
        return -1;
    }
    const int32_t line = (point.y - GetWindowRect().top) / m_nItemHeight;
    return static_cast<size_t>(line) < m_Lines.size() ? line : -1;
}

Signal1& XListBox::GetSelectSignal() {
    return m_sigSelect;
}
