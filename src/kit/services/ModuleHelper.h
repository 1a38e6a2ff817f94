#pragma once
// ModuleHelper: each kit module's display name and its folder in the kit's asset tree
// ("Assets/TarskGameKit/..."), and the modules a project holds: those whose folder exists,
// relative to the current directory. An installed game holds none.
//
// A value outside the enumeration (a cast from a bad number) logs one error line and gives
// the empty text; callers get no exception.

#include <string>
#include <vector>

#include "kit/services/Module.h"

namespace TarskGameKit::ModuleHelper {

std::string GetName(Module module);
std::string GetPath(Module module);
// In ascending value order.
std::vector<Module> GetInstalledModules();

}  // namespace TarskGameKit::ModuleHelper
