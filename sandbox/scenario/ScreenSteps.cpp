// The steps on the screen: move, press, pick, menu, type, key, wheel, tick, dump and shot.
#include "sandbox/scenario/Session.h"

#include "platform/wndsys/GameDesktop.h"
#include "sandbox/host/ConfirmBoxWindow.h"
#include "sandbox/host/SandboxHost.h"
#include "sandbox/host/UiMessageRouter.h"
#include "sandbox/scenario/MenuRows.h"
#include "sandbox/screen/Screen.h"
#include "toolkit/XEdit.h"
#include "toolkit/XListBox.h"

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

namespace sandbox {

namespace {

// `desktop` in the place of a window names the desktop itself: its point is a desktop point and
// its input goes where the desktop routes a real pointer's and keyboard's, as `play` records them.
bool NamesDesktop(const Statement& s) {
    // The IsPair check comes first, so a KEY=VALUE word in front never counts as the desktop. The
    // callers then start their arguments at index 1 to skip the word.
    return !s.words.empty() && !s.words.front().IsPair() && s.words.front().text == "desktop";
}

// Halving the range leaves room to add a window's own offset of the same reach: 1073741823 +
// 1073741823 = 2147483646 still fits an int32_t.
std::optional<std::pair<int32_t, int32_t>> NextPoint(Arguments& a) {
    const auto word = a.NextWord("a point X,Y");
    return word ? ToPair(a, *word, "point", ',', INT32_MIN / 2, INT32_MAX / 2) : std::nullopt;
}

// The window as the control a step needs; a failure of the arguments when it is another kind.
template <class Control> Control* As(Arguments& a, XWindow* window, std::string_view kind) {
    // A null window casts to null as well, and the test below leaves it alone: TakeWindow has
    // already recorded why it is missing, so only a window of another kind fails here.
    auto* control = dynamic_cast<Control*>(window);
    if (window != nullptr && control == nullptr) {
        a.Fail("the window is not " + std::string(kind));
    }
    return control;
}

std::string JoinWords(const std::vector<std::string>& words) {
    std::string joined;
    for (const std::string& word : words) {
        joined += (joined.empty() ? "" : ", ") + word;
    }
    return joined;
}

// True when the window and every window it lies in are shown: a pointer can reach it.
bool Shown(const XWindow* window, const XWindow* desktop) {
    for (const XWindow* w = window; w != nullptr && w != desktop; w = w->GetParent()) {
        if (!w->IsVisible()) {
            return false;
        }
    }
    return true;
}

// The names a step may give in the place of the one that names no window: the top-level windows
// there are, or for a child (board/13) the children of its window.
std::string NamesThereAre(Screen& screen, bool boxOpen, std::string_view wanted) {
    std::vector<std::string> names;
    const size_t slash = wanted.find('/');
    XWindow* parent = slash == std::string_view::npos ? nullptr : screen.FindWindow(wanted.substr(0, slash));
    if (parent != nullptr) {
        for (int32_t i = 0; i < parent->GetChildCount(); ++i) {
            names.push_back(std::to_string(parent->GetChild(i)->GetResNumber()));
        }
        const std::string owner(wanted.substr(0, slash));
        return names.empty() ? " (" + owner + " has no children)"
                             : " (the children of " + owner + " are " + JoinWords(names) + ")";
    }
    for (const char* name : {"menu", "status0", "status1", "status2", "status3", "board", "conditions"}) {
        if (screen.FindWindow(name) != nullptr) {
            names.emplace_back(name);
        }
    }
    if (boxOpen) {
        names.emplace_back("box");
    }
    return names.empty() ? " (there is no window yet)" : " (the windows are " + JoinWords(names) + ")";
}

} // namespace

XWindow* Session::TakeWindow(Arguments& a, std::string* name) {
    const auto word = a.NextWord("a window");
    if (!word) {
        return nullptr;
    }
    XWindow* window = nullptr;
    // The oldest open box is the host's own window, not one of the module's.
    if (const std::string_view box = "box"; word->substr(0, word->find('/')) == box) {
        const auto& boxes = m_Host.OpenBoxes();
        window = boxes.empty() ? nullptr : boxes.front().pWindow.get();
        if (window != nullptr && word->size() > box.size()) {
            window = Screen::ChildBuiltFrom(*window, word->substr(box.size() + 1));
        }
    } else {
        window = m_Host.GetScreen().FindWindow(*word);
    }
    if (window == nullptr) {
        a.Fail("no window '" + std::string(*word) + "'" +
               NamesThereAre(m_Host.GetScreen(), !m_Host.OpenBoxes().empty(), *word));
    }
    if (name != nullptr) {
        *name = std::string(*word);
    }
    return window;
}

Outcome Session::Reachable(const XWindow* window) {
    // A press on a hidden window would land on whatever lies under it, or on nothing, and pass.
    if (!Shown(window, &m_Host.GetScreen().Desktop())) {
        return Unplayable("the window is hidden");
    }
    return std::nullopt;
}

Outcome Session::Move(const Statement& s) {
    if (NamesDesktop(s)) {
        Arguments a(s.words, 1);
        const auto point = NextPoint(a);
        if (!a.Finish()) {
            return Unplayable(a);
        }
        m_Host.GetScreen().Desktop().PointerMove(WPoint{point->first, point->second});
        EndStep(s.line, {});
        return std::nullopt;
    }
    Arguments a(s.words, 0);
    XWindow* window = TakeWindow(a, nullptr);
    const auto word = a.NextWord("a point X,Y");
    const auto point = word ? ToPair(a, *word, "point", ',', INT32_MIN / 2, INT32_MAX / 2) : std::nullopt;
    if (!a.Finish()) {
        return Unplayable(a);
    }
    if (auto stop = Reachable(window)) {
        return stop;
    }
    m_Host.GetScreen().Move(window, point->first, point->second);
    EndStep(s.line, {});
    return std::nullopt;
}

Outcome Session::Press(const Statement& s) {
    const bool onDesktop = NamesDesktop(s);
    Arguments a(s.words, onDesktop ? 1 : 0);
    XWindow* window = onDesktop ? nullptr : TakeWindow(a, nullptr);
    const auto point = NextPoint(a);
    const std::string button(a.Take("button").value_or("left"));
    if (a.Ok() && button != "left" && button != "right") {
        a.Fail("button=" + button + " is neither left nor right");
    }
    // A real press may come apart: the pointer moves, or something happens, between its halves.
    // Empty for both halves.
    const std::string half(onDesktop ? a.Take("only").value_or("") : "");
    if (a.Ok() && !half.empty() && half != "down" && half != "up") {
        a.Fail("only=" + half + " is neither down nor up");
    }
    if (!a.Finish()) {
        return Unplayable(a);
    }
    if (onDesktop) {
        GameDesktop& desktop = m_Host.GetScreen().Desktop();
        const WPoint at{point->first, point->second};
        const int32_t code = button == "left" ? kMouseLeft : kMouseRight;
        if (half != "up") {
            desktop.PointerDown(code, at);
        }
        if (half != "down") {
            desktop.PointerUp(code, at);
        }
        EndStep(s.line, {});
        return std::nullopt;
    }
    if (auto stop = Reachable(window)) {
        return stop;
    }
    m_Host.GetScreen().Press(window, point->first, point->second,
                             button == "left" ? kMouseLeft : kMouseRight);
    EndStep(s.line, {});
    return std::nullopt;
}

Outcome Session::Pick(const Statement& s) {
    Arguments a(s.words, 0);
    auto* list = As<XListBox>(a, TakeWindow(a, nullptr), "a list box");
    const int32_t line = NextInt32(a, "a line");
    if (!a.Finish()) {
        return Unplayable(a);
    }
    // A player scrolls a line into view before pressing it.
    list->ScrollIntoView(line);
    const int32_t height = list->GetItemHeight();
    // Within the reach that move and press give a point.
    const int64_t y = (int64_t{line} - list->GetTopIndex()) * height + height / 2;
    if (y < INT32_MIN / 2 || y > INT32_MAX / 2) {
        return Unplayable("line " + std::to_string(line) + " lies beyond the reach of the pointer");
    }
    // Wide: a list may span more than int32 holds.
    m_Host.GetScreen().Press(list, ClampToInt32(RectWidth(list->GetWindowRect()) / 2),
                             static_cast<int32_t>(y), kMouseLeft);
    EndStep(s.line, {});
    return std::nullopt;
}

Outcome Session::Menu(const Statement& s) {
    Arguments a(s.words, 0);
    const int32_t id = NextInt32(a, "a command id");
    if (!a.Finish()) {
        return Unplayable(a);
    }
    XWindow* menu = m_Host.GetScreen().FindWindow("menu");
    // A menu that exists but is hidden counts as not shown. This and a missing row end the run
    // with exit code 1, as a failed expectation, since they depend on the module's state; bad
    // arguments give 2.
    if (menu == nullptr || !menu->IsVisible()) {
        return Stop{kExpectationFailed, "the menu is not shown"};
    }
    const std::optional<RowPoint> row = RowOfCommand(*menu, id);
    if (!row) {
        return Stop{kExpectationFailed, "the menu shows no row of command " + std::to_string(id)};
    }
    m_Host.GetScreen().Press(menu, row->x, row->y, kMouseLeft);
    EndStep(s.line, {});
    return std::nullopt;
}

Outcome Session::Type(const Statement& s) {
    if (NamesDesktop(s)) {
        Arguments a(s.words, 1);
        const auto word = a.NextWord("a text");
        // The text is converted to GBK before Finish, so text that fails to convert stops the
        // statement before any input is sent.
        const auto text = word ? a.ToGbk(*word, "text") : std::nullopt;
        if (!a.Finish()) {
            return Unplayable(a);
        }
        m_Host.GetScreen().Desktop().KeyText(text->c_str());
        EndStep(s.line, {});
        return std::nullopt;
    }
    Arguments a(s.words, 0);
    auto* edit = As<XEdit>(a, TakeWindow(a, nullptr), "an edit box");
    const auto word = a.NextWord("a text");
    const auto text = word ? a.ToGbk(*word, "text") : std::nullopt;
    if (!a.Finish()) {
        return Unplayable(a);
    }
    // The text goes straight to the named edit box, whereas the desktop form leaves the choice of
    // receiver to the desktop.
    edit->TypeText(text->c_str());
    EndStep(s.line, {});
    return std::nullopt;
}

Outcome Session::Key(const Statement& s) {
    Arguments a(s.words, 0);
    const auto key = a.NextWord("a key");
    if (key && *key != "escape" && *key != "backspace" && *key != "up" && *key != "down") {
        a.Fail("unknown key '" + std::string(*key) + "'");
    }
    if (!a.Finish()) {
        return Unplayable(a);
    }
    GameDesktop& desktop = m_Host.GetScreen().Desktop();
    if (*key == "escape") {
        m_Host.GetScreen().KeyEscape();
    } else if (*key == "backspace") {
        desktop.KeyBackspace();
    } else if (*key == "up") {
        desktop.KeyArrowUp();
    } else {
        desktop.KeyArrowDown();
    }
    EndStep(s.line, {});
    return std::nullopt;
}

Outcome Session::Wheel(const Statement& s) {
    const bool onDesktop = NamesDesktop(s);
    Arguments a(s.words, onDesktop ? 1 : 0);
    XWindow* window = onDesktop ? nullptr : TakeWindow(a, nullptr);
    const int32_t notches = NextInt32(a, "notches");
    if (!a.Finish()) {
        return Unplayable(a);
    }
    GameDesktop& desktop = m_Host.GetScreen().Desktop();
    WPoint at = desktop.GetPointer();
    if (window != nullptr) {
        // The window's centre, wide: a window may span more than int32 holds.
        const WRect& rc = window->GetWindowRect();
        at = WPoint{CenteredStart(rc.left, RectWidth(rc), 0), CenteredStart(rc.top, RectHeight(rc), 0)};
        desktop.PointerMove(at);
    }
    desktop.PointerWheel(at, notches);
    EndStep(s.line, {});
    return std::nullopt;
}

Outcome Session::Tick(const Statement& s) {
    Arguments a(s.words, 0);
    const int32_t ms = NextInt32(a, "milliseconds");
    if (a.Ok() && ms < 0) {
        a.Fail("time does not run back");
    }
    if (!a.Finish()) {
        return Unplayable(a);
    }
    m_Host.Advance(ms);
    // The simulator's clock is the scenario's: what falls due closes in this step.
    m_Server.Advance(m_Host.Now());
    EndStep(s.line, {});
    return std::nullopt;
}

Outcome Session::Dump(const Statement& s) {
    Arguments a(s.words, 0);
    std::string name;
    XWindow* window = TakeWindow(a, &name);
    if (!a.Finish()) {
        return Unplayable(a);
    }
    // The dump's lines are passed as the step's result lines, unlike the input steps, which pass
    // none.
    EndStep(s.line, m_Host.GetScreen().Dump(window, name));
    return std::nullopt;
}

Outcome Session::Shot(const Statement& s) {
    Arguments a(s.words, 0);
    const auto word = a.NextWord("a file name");
    const std::filesystem::path file(word.value_or(""));
    // A drive or a root makes a name that leaves the folder on Windows too ("/x.png", "C:x.png").
    if (word && (file.is_absolute() || file.has_root_name() || file.has_root_directory() || file.empty())) {
        a.Fail("a screenshot is named relative to the shots folder");
    }
    for (const auto& part : file) {
        if (part == "..") {
            a.Fail("a screenshot stays inside the shots folder");
            break;
        }
    }
    if (!a.Finish()) {
        return Unplayable(a);
    }
    const std::filesystem::path path = std::filesystem::path(m_ShotsDir) / file;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    // Written with forward slashes on every system, so that traces compare.
    const std::string written = path.generic_string();
    if (!m_Host.GetScreen().Shot(written)) {
        return Unplayable("cannot write " + written);
    }
    m_Host.GetTrace().Add(TraceKind::Shot, "shot " + written, written);
    EndStep(s.line, {});
    return std::nullopt;
}

} // namespace sandbox
