/*
 * Lists the ten packer plug-in wrappers in one static table. The first call to PluginModule()
 * makes one WcxPlugin host for each row. Lookup scans the hosts in order and returns a pointer
 * into a deque, which is filled once, so each pointer stays valid for the program's life.
 */
#include "bindings/wcx_modules.h"

#include <deque>

namespace qor::bindings {

const std::vector<PluginProfile>& PluginModules() {
    using enum DestinationPassing;
    static const std::vector<PluginProfile> modules = {
        {"wr7zipwcx", "somelibs\\7zip.wcx", EmptyPathFullTarget},
        {"wrhawcx", "somelibs\\ha.wcx", FolderPathFullTarget},
        {"wrmawcx", "somelibs\\multiarc.wcx", FolderPathMemberName},
        {"wrppmwcx", "somelibs\\ppmd.wcx", EmptyPathFullTarget},
        {"wrjzwcx", "somelibs\\justzip.wcx", NoPathFullTarget},
        {"wrjbzlpwcx", "somelibs\\justbzlp.wcx", NoPathFullTarget},
        {"wrelkawcx", "somelibs\\elkatc.wcx", NoPathFullTarget},
        {"wrsssrwcx", "somelibs\\sssrtc.wcx", NoPathFullTarget},
        {"wrxdcwcx", "somelibs\\derarevadava.wcx", NoPathFullTarget},
        // No extension reaches it; it never registers a callback at start.
        {"wrtbz2wcx", "somelibs\\targzbz2.wcx", NoPathFullTarget, false},
    };
    return modules;
}

WcxPlugin* PluginModule(std::string_view module) {
    static std::deque<WcxPlugin> hosts = [] {
        std::deque<WcxPlugin> made;
        for (const auto& profile : PluginModules()) made.emplace_back(profile);
        return made;
    }();
    // A name missing from the table gives nullptr; a name listed twice would return its first
    // host.
    for (auto& host : hosts)
        if (host.profile().module == module) return &host;
    return nullptr;
}

}  // namespace qor::bindings
