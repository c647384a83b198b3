#pragma once
// Shared by the tests of the service menus, the pages that show them and the editor network list.
#include "z_ZeroConf.h"

#include <string>
#include <vector>

namespace quorbel::test
{

// What the back end reports for a service another host announces, at the addresses given as
// host:port texts.
inline z::ZeroConfServiceInfo DiscoveredService(const std::string& type, const std::string& name,
                                                const std::vector<std::string>& addresses)
{
    z::ZeroConfServiceInfo info;
    info.type = type;
    info.name = name;
    info.domain = "local";
    for (const std::string& address : addresses)
        info.addresses.emplace_back(address);
    info.txt["IID"] = "another-host";
    return info;
}

}
