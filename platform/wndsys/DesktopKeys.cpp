/*
 * Passes typed text, backspace and arrow keys to the control that took the last press. KeyTargetAs
 * gives null when that control is of another kind, disabled or not shown, and the key is then
 * dropped.
 */
#include "platform/wndsys/DesktopImpl.h"
#include "platform/wndsys/GameDesktop.h"
#include "platform/wndsys/GbkDecoder.h"
#include "toolkit/XEdit.h"
#include "toolkit/XListBox.h"

#include <string>

namespace {

// Where the last character of GBK text starts, walked the way the text is drawn.
size_t LastCharacterStart(const std::string& text) {
    // GBK characters take one or two bytes, so the walk goes from the front: "a\xd6\xd0" gives 1,
    // and backspace leaves "a". Empty text gives 0.
    const char* p = text.c_str();
    const char* start = p;
    while (*p != '\0') {
        start = p;
        wndsys::DecodeGbk(p);
    }
    return static_cast<size_t>(start - text.c_str());
}

} // namespace

void GameDesktop::KeyText(const char* text) {
    XEdit* edit = Impl::Of(*this).KeyTargetAs<XEdit>();
    if (edit == nullptr || text == nullptr || *text == '\0') {
        return;
    }
    // TypeText gets the whole new text, with the typed part at the end.
    const std::string typed = std::string(edit->GetText()) + text;
    edit->TypeText(typed.c_str());
}

void GameDesktop::KeyBackspace() {
    XEdit* edit = Impl::Of(*this).KeyTargetAs<XEdit>();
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

void GameDesktop::KeyArrowUp() {
    if (XListBox* list = Impl::Of(*this).KeyTargetAs<XListBox>()) {
        list->ScrollLines(-1);
    }
}

void GameDesktop::KeyArrowDown() {
    if (XListBox* list = Impl::Of(*this).KeyTargetAs<XListBox>()) {
        list->ScrollLines(1);
    }
}
