/*
 * Checks the addresses built from an app id, first without overrides and then with overrides set
 * on the shared main bundle.
 */
#include "platform/foundation/Bundle.h"
#include "platform/services/AppStore.h"

#include <gtest/gtest.h>

using services::AppStore;

namespace {

TEST(AppStoreTest, TheAddressesFollowTheConfiguration)
{
    auto& bundle = foundation::Bundle::main();
    EXPECT_EQ(AppStore::lookupURL("1234567"), "https://itunes.apple.com/lookup?id=1234567");
    EXPECT_EQ(AppStore::pageURL("1234567"), "https://apps.apple.com/app/id1234567");
    EXPECT_EQ(AppStore::lookupURL(""), "");

    bundle.setInfoOverrides({{"AppStoreLookupURL", "https://127.0.0.1:8443/lookup?country=cn"},
        {"AppStorePageURL", "https://127.0.0.1:8443/app"}});
    // The configured address already has a query, so the id is joined with & and percent-encoded;
    // a raw & would start another parameter.
    EXPECT_EQ(AppStore::lookupURL("12 34&x=1"), "https://127.0.0.1:8443/lookup?country=cn&id=12%2034%26x%3D1");
    EXPECT_EQ(AppStore::pageURL("1234567"), "https://127.0.0.1:8443/app/id1234567");
    // Later tests see the same bundle.
    bundle.setInfoOverrides(nlohmann::json::object());
}

} // namespace
