/*
 * Builds a two-button box from a description tree put together in code, and turns each press into
 * a number for the owner's callback. The constructor measures the text, describes frame, label and
 * buttons, creates the windows from that, and connects the buttons last. A press then runs from
 * the button's signal through an AnswerConnection to Answer and on to the callback.
 */
#include "sandbox/host/ConfirmBoxWindow.h"

#include "data/ResDescription.h"
#include "platform/wndsys/GameDesktop.h"
#include "sandbox/text/Gbk.h"
#include "toolkit/CWndSysHelper.h"
#include "toolkit/ITTFont.h"
#include "toolkit/Signal.h"

#include <algorithm>
#include <vector>

namespace sandbox {

namespace {

constexpr int32_t kMinWidth = 240;
constexpr int32_t kHeight = 96;
constexpr int32_t kTop = 220;
constexpr int32_t kStagger = 24;
constexpr int32_t kButtonWidth = 60;
constexpr int32_t kButtonHeight = 20;

// A button press that answers its box with a code; the button's signal frees it.
class AnswerConnection final : public BasicConnection0 {
public:
    AnswerConnection(ConfirmBoxWindow& box, int32_t code) : m_Box(box), m_nCode(code) {}
    XWindow* GetTarget() override { return &m_Box; }
    void Free() override { delete this; }
    void Invoke() override { m_Box.Answer(m_nCode); }

private:
    // Private, so that a connection can only live on the heap and end through Free.
    ~AnswerConnection() = default;
    ConfirmBoxWindow& m_Box;
    int32_t m_nCode;
};

std::string Gbk(const char* utf8) {
    return Utf8ToGbk(utf8).value_or("");
}

std::unique_ptr<ResDescription> Child(const char* className, int32_t index, std::vector<int32_t> rect,
                                      std::string text) {
    auto child = std::make_unique<ResDescription>(className, index);
    child->SetProperty("rect", std::move(rect));
    child->SetProperty("text", std::move(text));
    return child;
}

} // namespace

ConfirmBoxWindow::ConfirmBoxWindow(GameDesktop& desktop, const std::string& text, int32_t slot,
                                   AnswerFn answer)
    : m_pDescription(std::make_unique<ResDescription>("XGeneralMainWnd", 0)), m_Answer(std::move(answer)) {
    // The frame grows with the text but never below kMinWidth: a text 100 wide asks for 140 and
    // gets 240, one 300 wide gets 340. Each slot shifts the box 24 right and 24 down, so slot 1
    // has its top at 244.
    const int32_t textWidth = desktop.GetDefaultFont()->GetTextWidth(text.c_str());
    const int32_t width = std::max(kMinWidth, textWidth + 40);
    const int32_t left = (desktop.GetWindowRect().right - width) / 2 + slot * kStagger;
    const int32_t top = kTop + slot * kStagger;
    m_pDescription->SetProperty("rect", std::vector<int32_t>{left, top, left + width, top + kHeight});
    m_pDescription->SetProperty("text", Gbk("提示"));
    // Centres both buttons with a gap of 20: at width 240 they span 50 to 110 and 130 to 190.
    const int32_t buttonsLeft = (width - 2 * kButtonWidth - 20) / 2;
    m_pDescription->AddChild(Child("XLabel", 0, {16, 30, width - 16, 50}, text));
    m_pDescription->AddChild(
        Child("XButton", 1, {buttonsLeft, 62, buttonsLeft + kButtonWidth, 62 + kButtonHeight}, Gbk("确定")));
    m_pDescription->AddChild(
        Child("XButton", 2,
              {buttonsLeft + kButtonWidth + 20, 62, buttonsLeft + 2 * kButtonWidth + 20, 62 + kButtonHeight},
              Gbk("取消")));

    CWndSysHelper helper;
    // The frame comes first because it is the parent of the other three.
    helper.CreateXWindow(&desktop, m_pDescription.get(), 0, this);
    helper.CreateXWindow(this, m_pDescription->GetChild(0), 0, &m_Text);
    helper.CreateXWindow(this, m_pDescription->GetChild(1), 1, &m_Yes);
    helper.CreateXWindow(this, m_pDescription->GetChild(2), 2, &m_No);
    m_Yes.GetClickSignal().connect(new AnswerConnection(*this, 1));
    m_No.GetClickSignal().connect(new AnswerConnection(*this, 0));
}

ConfirmBoxWindow::~ConfirmBoxWindow() = default;

void ConfirmBoxWindow::Answer(int32_t code) {
    // Without a callback a press does nothing.
    if (m_Answer) {
        m_Answer(*this, code);
    }
}

} // namespace sandbox
