/*
 * Lists the machine's IP addresses and gives each interface a phone-style name. addresses()
 * collects the system's entries first, then runs every system name through one NameMapper, which
 * uses the name map that was set, else the environment variable, else the default routes read from
 * the two route tables. The map and the table paths are shared by all threads and guarded by one
 * mutex. That mutex is held just long enough to copy or replace them, so files are read and
 * interfaces listed without it.
 */
#include "platform/foundation/NetworkInterfaces.h"

#include "platform/foundation/FileManager.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <mutex>
#include <sstream>

namespace foundation {

namespace {

// Guards the three settings below. It is not recursive: code that holds it must not call a method
// that takes it again.
std::mutex gMutex;
std::map<std::string, std::string> gNameMap;
std::string gIpv4Routes = "/proc/net/route";
std::string gIpv6Routes = "/proc/net/ipv6_route";

constexpr unsigned long kRouteUp = 0x0001; // RTF_UP
constexpr unsigned long kRouteReject = 0x0200; // RTF_REJECT

std::set<std::string> upInterfaces()
{
    std::set<std::string> up;
    struct ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return up;
    // The list has one entry per address, so an interface can turn up several times; the set keeps
    // its name once.
    for (auto* entry = list; entry; entry = entry->ifa_next)
        if (entry->ifa_name && (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING))
            up.insert(entry->ifa_name);
    ::freeifaddrs(list);
    return up;
}

// Interfaces of the default routes in a route table of /proc/net/route's form.
void ipv4Defaults(const std::string& text, std::set<std::string>& out)
{
    std::istringstream in(text);
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags, refcnt, use, metric, mask;
        if (!(fields >> iface >> destination >> gateway >> flags >> refcnt >> use >> metric >> mask))
            continue;
        // The flags are hexadecimal text: "0003" has the up bit (3 & 1) and not the reject bit (3
        // & 0x200 is 0), so such a route counts.
        unsigned long f = std::strtoul(flags.c_str(), nullptr, 16);
        if (std::strtoul(destination.c_str(), nullptr, 16) == 0 && std::strtoul(mask.c_str(), nullptr, 16) == 0
            && (f & kRouteUp) && !(f & kRouteReject))
            out.insert(iface);
    }
}

// The same for /proc/net/ipv6_route: destination, prefix length, source, prefix length,
// next hop, metric, use, refcnt, flags, interface.
void ipv6Defaults(const std::string& text, std::set<std::string>& out)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string destination, prefix, source, sourcePrefix, next, metric, refcnt, use, flags, iface;
        if (!(fields >> destination >> prefix >> source >> sourcePrefix >> next >> metric >> refcnt >> use >> flags
                >> iface))
            continue;
        unsigned long f = std::strtoul(flags.c_str(), nullptr, 16);
        // The address is compared as text, 32 hex digits without colons, and the prefix length as
        // two hex digits, so "::/0" reads as 32 zeros and "00".
        if (destination == std::string(32, '0') && prefix == "00" && (f & kRouteUp) && !(f & kRouteReject))
            out.insert(iface);
    }
}

} // namespace

std::map<std::string, std::string> NetworkInterfaces::parseNameMap(const std::string& text)
{
    std::map<std::string, std::string> out;
    std::istringstream in(text);
    std::string piece;
    while (std::getline(in, piece, ',')) {
        size_t eq = piece.find('=');
        // Both sides of the first '=' must be non-empty: "eth0=en0,=x,lo=" yields just eth0 ->
        // en0. Spaces are kept as part of a name, and the last of several pieces for one name
        // wins.
        if (eq == std::string::npos || eq == 0 || eq + 1 == piece.size())
            continue;
        out[piece.substr(0, eq)] = piece.substr(eq + 1);
    }
    return out;
}

void NetworkInterfaces::setNameMap(std::map<std::string, std::string> linuxToMobile)
{
    std::lock_guard lock(gMutex);
    gNameMap = std::move(linuxToMobile);
}

namespace {

// Maps system names to mobile ones with one reading of the setting (and of the routes).
class NameMapper {
public:
    // The lock's inner scope ends before defaultRouteInterfaces() is called, because that method
    // takes gMutex itself and would deadlock.
    NameMapper()
    {
        {
            std::lock_guard lock(gMutex);
            map_ = gNameMap;
        }
        if (map_.empty())
            if (const char* env = std::getenv("FENWA_IFMAP"); env && *env)
                map_ = NetworkInterfaces::parseNameMap(env);
        // Also reached when the variable is set but holds no well-formed piece, since
        // parseNameMap() then returns an empty map.
        if (map_.empty())
            routed_ = NetworkInterfaces::defaultRouteInterfaces();
    }
    std::string operator()(const std::string& systemName) const
    {
        if (!map_.empty()) {
            auto it = map_.find(systemName);
            // Once a map is in use the routes play no part: a name it lacks stays as it is, even
            // if that interface carries the default route.
            return it != map_.end() ? it->second : systemName;
        }
        // Several interfaces may carry default routes, for instance one for IPv4 and another for
        // IPv6; they all become "en0", so mobile names need not be unique.
        return routed_.count(systemName) ? "en0" : systemName;
    }

private:
    std::map<std::string, std::string> map_;
    std::set<std::string> routed_;
};

} // namespace

std::string NetworkInterfaces::mobileName(const std::string& systemName)
{
    return NameMapper()(systemName);
}

std::set<std::string> NetworkInterfaces::defaultRouteInterfaces()
{
    std::string ipv4Path, ipv6Path;
    {
        std::lock_guard lock(gMutex);
        ipv4Path = gIpv4Routes;
        ipv6Path = gIpv6Routes;
    }
    std::set<std::string> routed;
    if (auto text = FileManager::read(ipv4Path))
        ipv4Defaults(*text, routed);
    if (auto text = FileManager::read(ipv6Path))
        ipv6Defaults(*text, routed);
    if (routed.empty())
        return routed;
    std::set<std::string> up = upInterfaces();
    std::set<std::string> out;
    for (const auto& name : routed)
        if (up.count(name))
            out.insert(name);
    return out;
}

void NetworkInterfaces::setRouteTablesForTesting(std::string ipv4, std::string ipv6)
{
    std::lock_guard lock(gMutex);
    gIpv4Routes = ipv4.empty() ? "/proc/net/route" : std::move(ipv4);
    gIpv6Routes = ipv6.empty() ? "/proc/net/ipv6_route" : std::move(ipv6);
}

std::vector<InterfaceAddress> NetworkInterfaces::addresses()
{
    std::vector<InterfaceAddress> out;
    struct ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return out;
    for (auto* entry = list; entry; entry = entry->ifa_next) {
        // getifaddrs() reports an interface without an address with a null ifa_addr, which must be
        // skipped before the family is read.
        if (!entry->ifa_addr || !entry->ifa_name)
            continue;
        int family = entry->ifa_addr->sa_family;
        char text[INET6_ADDRSTRLEN] = {};
        if (family == AF_INET) {
            auto* a = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
        } else if (family == AF_INET6) {
            auto* a = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr);
            ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
        } else {
            continue;
        }
        InterfaceAddress address;
        address.systemName = entry->ifa_name;
        address.family = family;
        address.address = text;
        address.isUp = (entry->ifa_flags & IFF_UP) != 0;
        out.push_back(std::move(address));
    }
    ::freeifaddrs(list);
    // One mapper serves the whole list, so all entries are named from the same reading of the
    // settings, and the route tables are read at most once.
    NameMapper mapper;
    for (auto& address : out)
        address.name = mapper(address.systemName);
    return out;
}

} // namespace foundation
