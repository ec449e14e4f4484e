/*
 * Checks the parts of the call history that work without a window or a server: grouping log
 * entries by peer number, building the lookup address, reading the lookup's answer and splitting
 * calls into days. Most tests run a table of cases through one static function and compare plain
 * values. Log entries come from one small helper, and groups are turned into short texts so that a
 * failure shows which entries went where. Only the day test touches process state, as it sets the
 * time zone.
 */
#include "meetings/CallDetailVC.h"
#include "meetings/CallLogEntry.h"
#include "meetings/PeerLookup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// The start time matters only to the day test. The grouping tests leave it at 0 and depend on log
// order alone.
std::shared_ptr<CallLogEntry> entry(const std::string& peer, uint64_t start = 0)
{
    auto e = std::make_shared<CallLogEntry>();
    e->setPeer(peer);
    e->setStartTime(start);
    return e;
}

// Each group as "number: indexes into the log".
std::vector<std::string> shape(const std::vector<CallLogGroups::Group>& groups, const std::vector<std::shared_ptr<CallLogEntry>>& log)
{
    // Entries are found by pointer, so two calls from the same peer still get different indexes.
    // The log A, B, A, B gives "A: 0 2" and "B: 1 3". A group must hold at least one entry,
    // because its number is read from the front one.
    std::vector<std::string> out;
    for (const auto& group : groups) {
        std::string text = CallLogGroups::peerNumber(group.front()->peer()) + ":";
        for (const auto& e : group)
            text += " " + std::to_string(std::find(log.begin(), log.end(), e) - log.begin());
        out.push_back(text);
    }
    return out;
}

TEST(CallLogGroups, GroupsComeInFirstAppearanceOrderAndIgnoreTheHost)
{
    struct Case {
        std::vector<std::string> peers;
        std::vector<std::string> groups;
    };
    const Case cases[] = {
        { { "A@h", "B@h", "A@h", "B@h" }, { "A: 0 2", "B: 1 3" } },
        { { "1001@one.example", "1001@two.example" }, { "1001: 0 1" } },
        { { "1001", "1001@x", "10011@x" }, { "1001: 0 1", "10011: 2" } }, // exact numbers, no prefixes
        { {}, {} },
    };
    for (const auto& c : cases) {
        std::vector<std::shared_ptr<CallLogEntry>> log;
        for (const auto& peer : c.peers)
            log.push_back(entry(peer));
        EXPECT_EQ(shape(CallLogGroups::group(log), log), c.groups);
    }
    // The number ends at the first @, not the last: a cut at the last one would give "8001@a".
    EXPECT_EQ(CallLogGroups::peerNumber("8001@a@b"), "8001");
}

TEST(PeerLookup, TheAddressCarriesOnlyTheEncodedNumberAndTheToken)
{
    struct Case {
        bool ksv;
        const char* number;
        const char* address;
    };
    // The flag chooses between a path segment and a userName query value. Both the number and the
    // token must be percent-encoded: a raw / would add a path segment and a raw & would start
    // another parameter, so 80/01&x=1 becomes 80%2F01%26x%3D1. Anything from the * on is dropped
    // before encoding.
    const Case cases[] = {
        { true, "8001", "https://s/api/users/sipNumber/8001?token=t%26k" },
        { false, "8001", "https://s/api/users?token=t%26k&userName=8001" },
        { true, "80/01&x=1", "https://s/api/users/sipNumber/80%2F01%26x%3D1?token=t%26k" },
        { false, "80/01&x=1", "https://s/api/users?token=t%26k&userName=80%2F01%26x%3D1" },
        { true, "8001*secret", "https://s/api/users/sipNumber/8001?token=t%26k" }, // the password stays here
        { false, "8001*secret", "https://s/api/users?token=t%26k&userName=8001" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PeerLookup::address(c.ksv, "https://s/api/", "t&k", c.number), c.address) << c.number;
}

TEST(PeerLookup, AnswersReadByServerKind)
{
    using Kind = PeerLookup::Result::Kind;
    const auto user = nlohmann::json { { "displayName", "Li Lei" }, { "imageURL", "/img/7.png" } };
    struct Case {
        bool ksv;
        nlohmann::json answer;
        std::optional<Kind> kind; // none: the answer is of the wrong shape
        const char* name;
        std::optional<std::string> avatar;
    };
    // With the flag set the answer is one object, otherwise a list whose first element counts. An
    // empty answer of the right shape still gives a result that carries the number as its name,
    // whereas a wrong shape gives no result at all. The relative picture path gets https and the
    // conference host in front.
    const Case cases[] = {
        { true, user, Kind::User, "Li Lei", "https://conf.example/img/7.png" },
        { true, nullptr, Kind::NoAnswer, "8001", std::nullopt },
        { true, nlohmann::json::object(), Kind::NoAnswer, "8001", std::nullopt },
        { true, { { "displayName", "Li Lei" } }, Kind::User, "Li Lei", std::nullopt }, // no picture
        { false, nlohmann::json::array(), Kind::NoUser, "8001", std::nullopt },
        { false, nlohmann::json::array({ user, { { "displayName", "other" } } }), Kind::User, "Li Lei",
            "https://conf.example/img/7.png" },
        { false, user, std::nullopt, "", std::nullopt }, // a search answers a list
        { true, nlohmann::json::array({ user }), std::nullopt, "", std::nullopt },
        { false, nlohmann::json::array({ 7 }), std::nullopt, "", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.dump());
        auto result = PeerLookup::interpret(c.ksv, "conf.example", "8001", c.answer);
        // This has to be an ASSERT: the lines below dereference both optionals, and a mismatch
        // would leave one of them empty. Cases that expect no result stop at the continue.
        ASSERT_EQ(result.has_value(), c.kind.has_value());
        if (!result)
            continue;
        EXPECT_EQ(result->kind, *c.kind);
        EXPECT_EQ(result->name, c.name);
        EXPECT_EQ(result->avatarUrl, c.avatar);
    }
}

TEST(CallDetailDays, SectionsFollowTheFirstCallOfEachDay)
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // Noon leaves room on both sides: an hour earlier is still the same day in UTC, and 86400
    // seconds earlier is noon of the day before. The zone set above keeps these expectations the
    // same on every machine.
    const uint64_t today = 1'699'963'200; // 2023-11-14 12:00 UTC
    const uint64_t todayEarlier = today - 3600;
    const uint64_t yesterday = today - 86400;
    struct Case {
        std::vector<uint64_t> starts;
        std::vector<size_t> sizes;
    };
    // The second case has a call of another day between two of the same day. They still share one
    // section, so the sizes are 2 and 1 and not 1, 1, 1.
    const Case cases[] = {
        { { today, todayEarlier, yesterday }, { 2, 1 } },
        { { yesterday, today, yesterday }, { 2, 1 } },
        { { today }, { 1 } },
    };
    for (const auto& c : cases) {
        std::vector<std::shared_ptr<CallLogEntry>> entries;
        for (auto start : c.starts)
            entries.push_back(entry("8001@h", start));
        auto sections = CallDetailVC::daySections(entries);
        std::vector<size_t> sizes;
        for (const auto& s : sections)
            sizes.push_back(s.size());
        EXPECT_EQ(sizes, c.sizes);
        // Each case has at least one start, so neither front() meets an empty list. Sizes alone
        // could not tell which day came first when the order was swapped between sections of equal
        // size.
        EXPECT_EQ(sections.front().front(), entries.front()) << "the first call's day comes first";
    }
}

} // namespace
