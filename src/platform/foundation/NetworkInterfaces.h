#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace foundation {

struct InterfaceAddress {
    std::string name; // the mobile name ("en0" Wi-Fi, "pdp_ip0" cellular, "utun0" VPN) when mapped, else the system's
    std::string systemName; // the Linux name ("eth0", "wlan0", "lo")
    int family = 0; // AF_INET or AF_INET6
    std::string address; // dotted IPv4 or IPv6 text
    bool isUp = false;
};

// The interface addresses of the machine, under the interface names the client knows from
// phones. Names are mapped by a setting: setNameMap, else the environment variable
// FENWA_IFMAP ("eth0=en0,wwan0=pdp_ip0"), else the interfaces that carry a default route
// count as "en0".
class NetworkInterfaces {
public:
    // Every IPv4 and IPv6 address, in the order the system lists them; empty when the
    // list cannot be read.
    static std::vector<InterfaceAddress> addresses();

    static void setNameMap(std::map<std::string, std::string> linuxToMobile); // empty: back to the default
    static std::string mobileName(const std::string& systemName);
    // Reads "a=b,c=d"; malformed pieces are skipped.
    static std::map<std::string, std::string> parseNameMap(const std::string& text);

    // Interfaces that are up and carry an IPv4 or IPv6 default route.
    static std::set<std::string> defaultRouteInterfaces();
    // Test hook: route tables read instead of /proc/net/route and /proc/net/ipv6_route
    // (empty paths: the system's again).
    static void setRouteTablesForTesting(std::string ipv4, std::string ipv6);
};

} // namespace foundation
