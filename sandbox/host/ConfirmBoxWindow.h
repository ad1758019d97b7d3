#pragma once

#include "toolkit/XButton.h"
#include "toolkit/XGeneralMainWnd.h"
#include "toolkit/XLabel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class GameDesktop;

namespace tavrel::data {
class ResDescription;
}

namespace sandbox {

using tavrel::data::ResDescription;

// A yes/no box as the sandbox draws it on the desktop: the box's text over two buttons. A press on
// a button answers the box: 1 for yes, 0 for no.
class ConfirmBoxWindow final : public XGeneralMainWnd {
public:
    using AnswerFn = std::function<void(ConfirmBoxWindow& box, int32_t code)>;

    // The slot staggers boxes that are open together.
    ConfirmBoxWindow(GameDesktop& desktop, const std::string& text, int32_t slot, AnswerFn answer);
    ~ConfirmBoxWindow() override;

    void Answer(int32_t code);

private:
    std::unique_ptr<ResDescription> m_pDescription;
    XLabel m_Text;
    XButton m_Yes;
    XButton m_No;
    AnswerFn m_Answer;
};

} // namespace sandbox
