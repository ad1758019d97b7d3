// The data library's UI package reader on any text, through its parser and through the loader a
// client takes: the loader answers a package exactly when the parser read the text whole and the
// key is the module's, with the same descriptions, and otherwise says why, naming the file. A text
// it takes is then opened by the module at start-up, so that the windows are built from whatever
// descriptions it holds. When the module starts, the board is opened as a leader's, every child of
// every module window is pressed at its centre (the last child first), with the desktop painted
// before and after.

#include "data/PackageLoader.h"
#include "data/PackageParser.h"
#include "sandbox/host/PackageLoader.h"
#include "support/ModulePlayer.h"
#include "toolkit/XWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Windows described with more children than this are pressed at their first ones only.
constexpr int32_t kMaxPressedChildren = 64;

// Every description and child read through the interface the module reads them with.
void ReadDescription(IResObject& description, int depth) {
    int32_t value = 0;
    int32_t list[4] = {};
    for (const char* name : {"x", "y", "width", "height", "rect", "text", "min", "max", "paramlist"}) {
        description.GetInteger(name, &value);
        description.GetString(name);
        description.GetIntegerList(name, list, 4);
    }
    description.GetClassName();
    description.GetTypeNumber();
    const int32_t children = description.GetChildCount();
    for (int32_t i = -1; i <= children && depth < 32; ++i) {
        if (IResObject* child = description.GetChild(i)) {
            ReadDescription(*child, depth + 1);
        }
    }
}

const std::string& PackageFile() {
    static const std::string path = "/tmp/tavrel-fuzz-package-" + std::to_string(getpid()) + ".res";
    return path;
}

void PressEverything(fuzz::ModulePlayer& player) {
    for (uint8_t w = 0; w < fuzz::ModulePlayer::kWindowCount; ++w) {
        XWindow* window = player.Window(w);
        const int32_t children =
            window != nullptr ? std::min(window->GetChildCount(), kMaxPressedChildren) : 0;
        // Last child first, so that a close button at child 0 closes the window only at the end.
        for (int32_t child = children - 1; child >= 0; --child) {
            player.PressChild(window, static_cast<uint8_t>(child), 0);
        }
    }
}

// The library's loader on the file just written, against what the parser made of the same text.
void CheckLibraryLoader(const std::optional<tavrel::data::PackageContents>& parsed) {
    tavrel::data::PackageLoader loader("/nonexistent");
    loader.UseFile(PackageFile());
    IUIPackage* package = loader.OpenPackage("Data\\Scp\\Team.res", 0, "kqzv");
    const bool taken = parsed && parsed->key == "kqzv";
    if ((package != nullptr) != taken || loader.LastError().empty() != taken) {
        std::abort();
    }
    if (package == nullptr) {
        // Every reason names the file, and the loader keeps no package it refused.
        if (loader.LastError().rfind(PackageFile(), 0) != 0 || loader.Package() != nullptr) {
            std::abort();
        }
        return;
    }
    std::vector<int32_t> numbers;
    for (const auto& [number, description] : parsed->descriptions) {
        numbers.push_back(number);
    }
    if (loader.Package()->Numbers() != numbers) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tavrel::data::PackageParser parser("fuzz");
    std::optional<tavrel::data::PackageContents> contents = parser.Parse(text);
    std::ofstream(PackageFile(), std::ios::binary | std::ios::trunc)
        .write(text.data(), std::streamsize(size));
    CheckLibraryLoader(contents);
    if (!contents) {
        std::remove(PackageFile().c_str());
        return 0;
    }
    for (auto& [number, description] : contents->descriptions) {
        ReadDescription(*description, 0);
    }

    fuzz::ModulePlayer player(
        [](sandbox::SandboxHost& host) { host.GetPackageLoader().UseFile(PackageFile()); });
    // The module has read the package by now.
    std::remove(PackageFile().c_str());
    if (!player.Started()) {
        return 0;
    }
    player.BeginSteps();
    player.OpenBoard();
    player.Paint();
    PressEverything(player);
    player.Paint();
    player.Escape();
    return 0;
}
