#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

// The conferencing server's answer to "who is behind this SIP number", for the history
// screens: one GET on the REST base, with the current sign-in's server kind and token.
class PeerLookup {
public:
    struct Result {
        enum class Kind {
            User,   // a user answered: name and, when the user has a picture, its address
            NoAnswer, // the "KSV" server answered nothing: the number as the name
            NoUser, // another server kind found nobody
        };
        Kind kind = Kind::NoUser;
        std::string name;
        std::optional<std::string> avatarUrl;
    };
    using Completion = std::function<void(const Result&)>;

    // The request's address. Only the meeting number is sent: any "*password" is cut off,
    // and the number is percent-encoded for its place.
    static std::string address(bool ksv, const std::string& restBase, const std::string& token, const std::string& number);
    // What a successful answer means; none for an answer of the wrong shape.
    static std::optional<Result> interpret(
        bool ksv, const std::string& server, const std::string& number, const nlohmann::json& answer);
    // Asks in the background; the completion runs on the main queue for an answer only.
    // A failed request changes nothing and writes one log line.
    static void start(const std::string& number, Completion completion);
};
