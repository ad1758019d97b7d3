#include "platform/wndsys/DesktopImpl.h"
#include "platform/wndsys/GameDesktop.h"
#include "platform/wndsys/GbkDecoder.h"
#include "toolkit/XEdit.h"

#include <string>

namespace {

// Where the last character of GBK text starts, walked the way the text is drawn.
size_t LastCharacterStart(const std::string& text) {
    const char* p = text.c_str();
    const char* start = p;
    while (*p != '\0') {
        start = p;
        wndsys::DecodeGbk(p);
    }
    return static_cast<size_t>(start - text.c_str());
}

// The edit box that typing goes to: the pressed window, when it is an enabled edit box shown
// with every window around it.
XEdit* TypingTarget(XWindow* pressed, XDesktop* desktop) {
    auto* edit = dynamic_cast<XEdit*>(pressed);
    if (edit == nullptr || !edit->IsEnabled()) {
        return nullptr;
    }
    for (XWindow* w = edit; w != desktop; w = w->GetParent()) {
        if (w == nullptr || !w->IsVisible()) {
            return nullptr;
        }
    }
    return edit;
}

} // namespace

void GameDesktop::KeyText(const char* text) {
    XEdit* edit = TypingTarget(Impl::Of(*this).m_pPressed, this);
    if (edit == nullptr || text == nullptr || *text == '\0') {
        return;
    }
    const std::string typed = std::string(edit->GetText()) + text;
    edit->TypeText(typed.c_str());
}

void GameDesktop::KeyBackspace() {
    XEdit* edit = TypingTarget(Impl::Of(*this).m_pPressed, this);
    if (edit == nullptr) {
        return;
    }
    std::string text = edit->GetText();
    if (text.empty()) {
        return;
    }
    text.erase(LastCharacterStart(text));
    edit->TypeText(text.c_str());
}
