#pragma once

#include "toolkit/WndSysApi.h"

#include <string>

namespace wndsys {

// A name of a file inside the data folder ("Data\Scp\Team.res") with forward slashes and without
// empty or "." parts; empty when it is refused: absolute names, drive letters and any ".." part
// could reach outside the folder. The toolkit's image loader and a host's own data files use it
// alike.
WNDSYS_API std::string NormaliseDataName(const char* name);

} // namespace wndsys
