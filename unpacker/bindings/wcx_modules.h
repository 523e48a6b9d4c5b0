#pragma once
// The ten packer plug-in wrapper modules: which plug-in file each one
// hosts and how it passes the destination to it.
#include <string>
#include <string_view>
#include <vector>

#include "bindings/wcx_plugin.h"

namespace qor::bindings {

// One row per wrapper module, "wr7zipwcx" to "wrtbz2wcx".
const std::vector<PluginProfile>& PluginModules();

// The plug-in host of a wrapper module, made at its first use (binding
// waits for the first extraction); nullptr for an unknown module name.
WcxPlugin* PluginModule(std::string_view module);

}  // namespace qor::bindings
