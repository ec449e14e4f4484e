/*
 * Runs server texts through splitServer and the resulting port through portNumber, checking that
 * the last colon divides host from port and that an unusable port becomes 0.
 */
#include "app/signin/SignInRoad.h"

#include <gtest/gtest.h>

namespace {

TEST(SignInRoadTest, TheServerTextSplitsAtItsLastColonAsTheSignInScreenDoes)
{
    struct Row {
        const char* server;
        const char* host;
        const char* port;
        int32_t enginePort;
    };
    for (const Row& row : {
             Row { "meet.example:8443", "meet.example", "8443", 8443 },
             Row { "meet.example", "meet.example", "", 0 },
             Row { "meet.example:", "meet.example:", "", 0 }, // nothing after the colon: no port
             Row { "10.0.0.1:80:443", "10.0.0.1:80", "443", 443 },
             Row { "meet.example:84x3", "meet.example", "84x3", 0 }, // no number: the engine gets 0
             Row { "meet.example:844300", "meet.example", "844300", 0 }, // too long for a port
         }) {
        // Both outputs start with old text, so a row without a port also proves that splitServer
        // clears the port instead of leaving it untouched.
        std::string host = "stale", port = "stale";
        SignInRoad::splitServer(row.server, host, port);
        EXPECT_EQ(host, row.host) << row.server;
        EXPECT_EQ(port, row.port) << row.server;
        EXPECT_EQ(SignInRoad::portNumber(port), row.enginePort) << row.server;
    }
}

} // namespace
