#include "toolkit/XListBox.h"

#include "platform/wndsys/WindowDrawing.h"
#include "platform/wndsys/WindowGeometry.h"
#include "toolkit/ICanvas.h"

#include <algorithm>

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
    // Wide: a tall line may end past what int32 holds.
    int64_t top = rect.top;
    int32_t index = 0;
    for (size_t i = 0; i < m_nLines; ++i) {
        const Line& line = m_Lines[i];
        if (top >= rect.bottom) {
            break;
        }
        if (index == m_nCurSel) {
            canvas->FillRect(ClampedRect(rect.left, top, rect.right, top + m_nItemHeight),
                             wndsys::kSelectionColor, 0, 255);
        }
        if (font != nullptr) {
            canvas->DrawText(font, line.strText.c_str(), AddClamped(rect.left, 3),
                             wndsys::CenteredTextTop(top, m_nItemHeight, font), wndsys::kTextColor,
                             &GetWindowRect(), 0);
        }
        top += m_nItemHeight;
        ++index;
    }
}

int32_t XListBox::GetCount() {
    return LineCount();
}

int32_t XListBox::LineCount() const {
    return static_cast<int32_t>(m_nLines);
}

void XListBox::AppendLine(const char* text, void* data) {
    const char* shown = text != nullptr ? text : "";
    if (m_nLines < m_Lines.size()) {
        Line& line = m_Lines[m_nLines];
        line.strText.assign(shown);
        line.pData = data;
    } else {
        m_Lines.push_back(Line{shown, data});
    }
    ++m_nLines;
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
    AppendLine(text, data);
    InvalidRect();
    return LineCount() - 1;
}

int32_t XListBox::AddString(const char* text) {
    return AddString(text, nullptr);
}

int32_t XListBox::DeleteString(int32_t index) {
    if (index < 0 || index >= LineCount()) {
        return -1;
    }
    // The line goes behind the ones shown, where it waits with its text's storage for reuse.
    std::rotate(m_Lines.begin() + index, m_Lines.begin() + index + 1, m_Lines.begin() + LineCount());
    --m_nLines;
    if (m_nCurSel == index) {
        m_nCurSel = -1;
    } else if (m_nCurSel > index) {
        --m_nCurSel;
    }
    InvalidRect();
    return LineCount();
}

int32_t XListBox::InsertString(int32_t index, const char* text) {
    if (index < 0 || index > LineCount()) {
        return -1;
    }
    AppendLine(text, nullptr);
    std::rotate(m_Lines.begin() + index, m_Lines.begin() + LineCount() - 1, m_Lines.begin() + LineCount());
    if (m_nCurSel >= index) {
        ++m_nCurSel;
    }
    InvalidRect();
    return index;
}

void XListBox::ResetContent() {
    m_nLines = 0;
    m_nCurSel = -1;
    InvalidRect();
}

int32_t XListBox::SetItemData(int32_t index, void* data) {
    if (index < 0 || index >= LineCount()) {
        return 0;
    }
    m_Lines[static_cast<size_t>(index)].pData = data;
    return 1;
}

void* XListBox::GetItemData(int32_t index) {
    if (index < 0 || index >= LineCount()) {
        return nullptr;
    }
    return m_Lines[static_cast<size_t>(index)].pData;
}

int32_t XListBox::SetCurSel(int32_t index) {
    const int32_t selected = index >= 0 && index < LineCount() ? index : -1;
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
    if (index < 0 || static_cast<size_t>(index) >= m_nLines) {
        return nullptr;
    }
    return m_Lines[static_cast<size_t>(index)].strText.c_str();
}

int32_t XListBox::LineAt(WPoint point) const {
    if (!PtInWindow(point)) {
        return -1;
    }
    // The point lies in the window, so the distance is not negative; it may exceed int32.
    const int64_t line = (int64_t{point.y} - GetWindowRect().top) / m_nItemHeight;
    return static_cast<uint64_t>(line) < m_nLines ? static_cast<int32_t>(line) : -1;
}

Signal1& XListBox::GetSelectSignal() {
    return m_sigSelect;
}
