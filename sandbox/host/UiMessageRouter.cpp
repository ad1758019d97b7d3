/*
 * Carries the module's UI calls to the windows of the sandbox desktop and keeps the yes/no boxes
 * from opening to answer. A message is traced before it is acted on and reported to the hooks as
 * served last. A box waits in m_Boxes until Answer, called from outside or by the box's own
 * window, takes it out, hides that window, moves it to m_Closed and calls the listener. DropClosed
 * frees such windows later, once m_nAnswering shows that no listener is running.
 */
#include "sandbox/host/UiMessageRouter.h"

#include "platform/wndsys/GameDesktop.h"
#include "sandbox/host/ConfirmBoxWindow.h"
#include "sandbox/text/Gbk.h"
#include "sandbox/trace/HostHooks.h"
#include "sandbox/trace/Trace.h"
#include "tavrel/Listeners.h"

#include <cstring>

namespace sandbox {

namespace {

// How the host reads a message parameter.
enum class ParamKind { Number, Name, ObjectId, Pointer };

struct ParamKinds {
    ParamKind first;
    ParamKind second;
};

// A pair not listed reads as two numbers. FormatParam reads memory through a Name or an ObjectId,
// so those kinds belong only to parameters that are addresses.
ParamKinds KindsOf(int32_t window, int32_t code) {
    switch (window) {
    case 70:
        return {ParamKind::Name, ParamKind::Number};
    case 120:
    case 182:
    case 250:
    case 268:
    case 316:
    case 832:
        return {ParamKind::ObjectId, ParamKind::Number};
    case 48115: // the recruit board
        if (code == 401 || code == 402) {
            return {ParamKind::Pointer, ParamKind::Number};
        }
        if (code == 403) {
            return {ParamKind::Pointer, ParamKind::Pointer};
        }
        break;
    case 48140: // the recruit-conditions dialog
        if (code == 404) {
            return {ParamKind::Pointer, ParamKind::Pointer};
        }
        if (code == 405) {
            return {ParamKind::Pointer, ParamKind::Number};
        }
        break;
    default:
        break;
    }
    return {ParamKind::Number, ParamKind::Number};
}

std::string FormatParam(ParamKind kind, intptr_t value) {
    if (kind == ParamKind::Number) {
        return std::to_string(value);
    }
    // Null is printed before the switch because the Name and ObjectId cases read through the
    // address.
    if (value == 0) {
        return "0";
    }
    switch (kind) {
    case ParamKind::Name:
        return "name=" + QuoteGbk(reinterpret_cast<const char*>(value));
    case ParamKind::ObjectId: {
        uint32_t halves[2];
        std::memcpy(halves, reinterpret_cast<const void*>(value), sizeof(halves));
        return "obj=" + FormatObjectId(halves[0], halves[1]);
    }
    // The address itself would change from run to run and make traces differ, so only its presence
    // is printed.
    default:
        return "ptr";
    }
}

} // namespace

UiMessageRouter::UiMessageRouter(Trace& trace, HostHooks& hooks) : m_Trace(trace), m_Hooks(hooks) {}

UiMessageRouter::~UiMessageRouter() {
    // The list is moved out first, so a listener that looks at the router while it is being told
    // finds no open box.
    std::vector<ConfirmBox> boxes = std::move(m_Boxes);
    for (ConfirmBox& box : boxes) {
        if (box.pListener != nullptr) {
            box.pListener->OnAnswer(0, kClosedUnanswered, 0, 0);
        }
    }
}

void UiMessageRouter::TraceMessage(const char* word, int32_t window, int32_t code, intptr_t param1,
                                   intptr_t param2) {
    if (!m_Hooks.Tracing()) {
        return;
    }
    const ParamKinds kinds = KindsOf(window, code);
    m_Hooks.TraceCall(std::string(word) + " " + std::to_string(window) + " " + std::to_string(code) + " " +
                      FormatParam(kinds.first, param1) + " " + FormatParam(kinds.second, param2));
}

XWindow* UiMessageRouter::ModuleWindow(int32_t number) const {
    if (m_pDesktop == nullptr) {
        return nullptr;
    }
    for (int32_t i = 0; i < m_pDesktop->GetChildCount(); ++i) {
        XWindow* window = m_pDesktop->GetChild(i);
        if (window->GetResNumber() == number) {
            return window;
        }
    }
    return nullptr;
}

void UiMessageRouter::Post(int32_t window, int32_t code, intptr_t param1, intptr_t param2) {
    // Traced before delivery, since the handler may post again or change the data the parameters
    // point to.
    TraceMessage("post", window, code, param1, param2);
    // A module dialog handles the message before Post returns; the parameters may point into the
    // poster's own data.
    if (auto* sink = dynamic_cast<IMsgSink*>(ModuleWindow(window))) {
        sink->OnMsg(code, param1, param2);
    }
    m_Hooks.Served("post", [window] { return std::to_string(window); });
}

void UiMessageRouter::Show(int32_t window, int32_t show) {
    if (m_Hooks.Tracing()) {
        m_Hooks.TraceCall("show " + std::to_string(window) + " " + std::to_string(show));
    }
    if (XWindow* target = ModuleWindow(window)) {
        target->SetVisible(show != 0);
    }
    m_Hooks.Served("show", [window] { return std::to_string(window); });
}

// Reaches no window: the command is only traced and reported to the hooks.
void UiMessageRouter::PostCommand(int32_t window, int32_t code, intptr_t param1, intptr_t param2) {
    TraceMessage("command", window, code, param1, param2);
    m_Hooks.Served("command", [window] { return std::to_string(window); });
}

void UiMessageRouter::OpenConfirmBox(const char* text, int32_t /*arg2*/, int32_t /*arg3*/, int32_t /*arg4*/,
                                     IPopBoxListener* listener, int32_t /*arg6*/, int32_t /*arg7*/,
                                     int32_t /*arg8*/, int32_t boxId) {
    DropClosed();
    ConfirmBox box{boxId, text == nullptr ? std::string() : std::string(text), listener, nullptr,
                   m_Hooks.CallingLife()};
    if (m_Hooks.Tracing()) {
        m_Hooks.TraceCall("box open id=" + std::to_string(boxId) + " " + QuoteGbk(box.strText));
    }
    if (m_pDesktop != nullptr) {
        // The third argument is the number of boxes already open, 0 for the first. The callback
        // finds its box by window and not by that number, because indexes shift when an older box
        // is answered.
        box.pWindow = std::make_unique<ConfirmBoxWindow>(
            *m_pDesktop, box.strText, static_cast<int32_t>(m_Boxes.size()),
            [this](ConfirmBoxWindow& window, int32_t code) { AnswerFromWindow(window, code); });
    }
    m_Boxes.push_back(std::move(box));
    m_Hooks.Served("box");
}

void UiMessageRouter::AnswerFromWindow(ConfirmBoxWindow& window, int32_t code) {
    for (size_t i = 0; i < m_Boxes.size(); ++i) {
        if (m_Boxes[i].pWindow.get() == &window) {
            Answer(i, code);
            // Answer has erased an element of m_Boxes, so the loop must not go on.
            return;
        }
    }
}

std::optional<int32_t> UiMessageRouter::Answer(size_t index, int32_t code) {
    if (index >= m_Boxes.size()) {
        return std::nullopt;
    }
    // Runs before this box's window joins m_Closed, so a window whose button is being pressed is
    // not freed here.
    DropClosed();
    // The box closes before its listener hears the answer: the listener may delete itself or open
    // another box.
    ConfirmBox box = std::move(m_Boxes[index]);
    m_Boxes.erase(m_Boxes.begin() + static_cast<std::ptrdiff_t>(index));
    if (box.pWindow != nullptr) {
        box.pWindow->SetVisible(false);
        m_Closed.push_back(std::move(box.pWindow));
    }
    if (m_Trace.Enabled()) {
        m_Trace.Add("box answered id=" + std::to_string(box.nBoxId) + " code=" + std::to_string(code));
    }
    if (box.pListener == nullptr) {
        return 0;
    }
    // A count and not a flag, because a listener may answer another box: the inner answer goes
    // from 1 to 2 and back to 1, and DropClosed keeps waiting for the outer one.
    ++m_nAnswering;
    // The listener runs under the life stored when the box opened, not that of whoever is
    // answering.
    const HostHooks::Entry entry(m_Hooks, box.nLife);
    const int32_t result = box.pListener->OnAnswer(0, code, 0, 0);
    --m_nAnswering;
    return result;
}

void UiMessageRouter::DropClosed() {
    if (m_nAnswering == 0) {
        m_Closed.clear();
    }
}

} // namespace sandbox
