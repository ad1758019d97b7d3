// The sandbox's UI package reader on any text; a text it takes is then opened by the module at
// start-up, so that the windows are built from whatever descriptions it holds.

#include "sandbox/host/PackageLoader.h"
#include "sandbox/host/PackageParser.h"
#include "support/ModuleHarness.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    sandbox::PackageParser parser("fuzz");
    std::optional<sandbox::PackageContents> contents = parser.Parse(text);
    if (!contents) {
        return 0;
    }
    for (auto& [number, description] : contents->descriptions) {
        ReadDescription(*description, 0);
    }

    std::ofstream(PackageFile(), std::ios::binary | std::ios::trunc)
        .write(text.data(), std::streamsize(size));
    test::ModuleHarness h;
    h.AddStandardCast();
    h.Host().GetPackageLoader().UseFile(PackageFile());
    h.Start();
    // The module has read the package by now.
    std::remove(PackageFile().c_str());
    h.Release();
    return 0;
}
