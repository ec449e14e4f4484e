#pragma once

#include <string>

namespace services {

// The application store's public addresses for an application identifier: the look-up
// service that answers with the published version, and the application's page. Both
// bases are configuration values ("AppStoreLookupURL", "AppStorePageURL" of the
// bundle's information list), so tests and private deployments point them elsewhere.
class AppStore {
public:
    static constexpr const char* lookupKey = "AppStoreLookupURL";
    static constexpr const char* pageKey = "AppStorePageURL";

    // <lookup base>?id=<identifier>; empty for an empty identifier.
    static std::string lookupURL(const std::string& appId);
    // <page base>id<identifier>; empty for an empty identifier.
    static std::string pageURL(const std::string& appId);
};

} // namespace services
