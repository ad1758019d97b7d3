// The host statements, played before the module starts: host without=..., refuse, mode, package.
#include "sandbox/scenario/Session.h"

#include "sandbox/host/PackageLoader.h"
#include "sandbox/host/SandboxHost.h"
#include "sandbox/worldfile/NearestWord.h"

#include <string>
#include <vector>

namespace sandbox {

Outcome Session::NotStarted(const Statement& s) const {
    if (m_Rig.Started()) {
        return Unplayable("'" + s.keyword + "' is only allowed while the module is not started");
    }
    return std::nullopt;
}

Outcome Session::Host(const Statement& s) {
    if (auto stop = NotStarted(s)) {
        return stop;
    }
    Arguments a(s.words, 0);
    const auto without = a.Take("without");
    if (!without && a.Ok()) {
        a.Fail("missing without=");
    }
    std::vector<Service> services;
    for (std::string_view name : Split(without.value_or(""), ',')) {
        const auto service = ServiceByName(name);
        if (!service) {
            a.Fail("unknown service '" + std::string(name) + "'" + DidYouMean(name, ServiceNames()));
            break;
        }
        services.push_back(*service);
    }
    if (!a.Finish()) {
        return Unplayable(a);
    }
    for (Service service : services) {
        m_Host.Without(service);
    }
    return std::nullopt;
}

Outcome Session::Refuse(const Statement& s) {
    if (auto stop = NotStarted(s)) {
        return stop;
    }
    Arguments a(s.words, 0);
    const std::string kind(a.NextWord("hub or action").value_or(""));
    if (a.Ok() && kind != "hub" && kind != "action") {
        a.Fail("refuse takes hub or action, not '" + kind + "'");
    }
    const int32_t first = NextInt32(a, kind == "hub" ? "a message type" : "an action code");
    const int32_t second = NextInt32(a, kind == "hub" ? "a message code" : "a channel");
    const bool once = a.Ok() && a.Flag("once");
    if (!a.Finish()) {
        return Unplayable(a);
    }
    if (kind == "hub") {
        m_Host.RefuseHub(first, second, once);
    } else {
        m_Host.RefuseAction(first, second, once);
    }
    return std::nullopt;
}

Outcome Session::Mode(const Statement& s) {
    if (auto stop = NotStarted(s)) {
        return stop;
    }
    Arguments a(s.words, 0);
    const int32_t mode = NextInt32(a, "a mode");
    if (!a.Finish()) {
        return Unplayable(a);
    }
    m_Host.SetMode(mode);
    return std::nullopt;
}

Outcome Session::Package(const Statement& s) {
    if (auto stop = NotStarted(s)) {
        return stop;
    }
    Arguments a(s.words, 0);
    PackageLoader& loader = m_Host.GetPackageLoader();
    // All three forms are read before they are judged, so that giving two of them is reported as
    // such and not as an unread key.
    const auto drop = a.Int32("drop", false);
    const auto file = a.Take("file");
    std::optional<int32_t> number;
    std::vector<int32_t> rect;
    // The flag is read first, so the next two bare words are the description number and the
    // rectangle.
    if (a.Flag("rect")) {
        number = NextInt32(a, "a description number");
        const auto word = a.NextWord("a rectangle L,T,R,B");
        for (std::string_view part : Split(word.value_or(""), ',')) {
            rect.push_back(a.ToInt32(part, "rectangle").value_or(0));
        }
        if (a.Ok() && rect.size() != 4) {
            a.Fail("a rectangle is four numbers L,T,R,B");
        }
    }
    // Exactly one form may be present: drop=3 with file=x adds up to 2 and no form to 0, and both
    // fail.
    if (a.Ok() && static_cast<int>(drop.has_value()) + static_cast<int>(file.has_value()) +
                          static_cast<int>(number.has_value()) !=
                      1) {
        a.Fail("package takes one of drop=N, rect N L,T,R,B, file=PATH");
    }
    if (!a.Finish()) {
        return Unplayable(a);
    }
    // From here exactly one form is set, and a rect form has passed the size check, so the last
    // branch can use number and rect[0] to rect[3].
    if (drop) {
        loader.DropDescription(*drop);
    } else if (file) {
        loader.UseFile(std::string(*file));
    } else {
        loader.OverrideRect(*number, rect[0], rect[1], rect[2], rect[3]);
    }
    return std::nullopt;
}

} // namespace sandbox
