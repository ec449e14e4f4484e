#pragma once

#include "components/ModelsOrNone.h"
#include "components/ParticipantModel.h"

#include <functional>
#include <memory>
#include <string>

// A call screen's participant query: it runs off the main thread (it may wait up to 5 s
// for the server) and its answer is handed over on the main queue. Main thread.
class ParticipantQuery {
public:
    using Participants = ModelsOrNone<ParticipantModel>;
    using Done = std::function<void(const Participants&)>;

    // The meeting number of a conference text: the part before the first "*".
    static std::string meetingNumber(const std::string& conference);

    // One query, whatever else runs.
    static void fetch(const std::string& number, Done done);
    // The poll's query: skipped, answering false, while this query's last one still runs,
    // so a slow server does not pile requests up.
    bool poll(const std::string& number, Done done);

private:
    std::shared_ptr<bool> running_ = std::make_shared<bool>(false);
};
