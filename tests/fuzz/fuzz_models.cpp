// Models made from the dictionaries of server replies, and what they give back: their
// dictionaries, their column texts and their insert statements.
#include "FuzzSupport.h"

#include "components/AcsInfo.h"
#include "components/ActiveGroupDAO.h"
#include "components/AppVersionInfo.h"
#include "components/CallRecordModel.h"
#include "components/ConfCalendar.h"
#include "components/ConfContact.h"
#include "components/ConfUser.h"
#include "components/Conference.h"
#include "components/ConferenceModel.h"
#include "components/ConnectModel.h"
#include "components/Contact.h"
#include "components/Endpoint.h"
#include "components/FeedbackModel.h"
#include "components/Group.h"
#include "components/Informations.h"
#include "components/LoginInfo.h"
#include "components/OngoingConference.h"
#include "components/Participant.h"
#include "components/ParticipantModel.h"
#include "components/TerminalProfile.h"
#include "components/User.h"
#include "components/WhiteBoardStatus.h"
#include "platform/foundation/JsonLimits.h"

#include <array>

namespace {

// The position in this table is part of the input format: the target takes the first byte modulo
// the 22 entries, so bytes 0 and 22 both pick AcsInfo and byte 21 picks WhiteBoardStatus.
// Inserting or reordering entries makes saved inputs reach other classes. The entries are
// functions, called only once a class is picked.
const ModelClass& (*const kClasses[])() = {
    &AcsInfo::modelClass,
    &ActiveGroupDAO::modelClass,
    &AppVersionInfo::modelClass,
    &CallRecordModel::modelClass,
    &ConfCalendar::modelClass,
    &ConfContact::modelClass,
    &ConfUser::modelClass,
    &Conference::modelClass,
    &ConferenceModel::modelClass,
    &ConnectModel::modelClass,
    &Contact::modelClass,
    &Endpoint::modelClass,
    &FeedbackModel::modelClass,
    &Group::modelClass,
    &Informations::modelClass,
    &LoginInfo::modelClass,
    &OngoingConference::modelClass,
    &Participant::modelClass,
    &ParticipantModel::modelClass,
    &TerminalProfile::modelClass,
    &User::modelClass,
    &WhiteBoardStatus::modelClass,
};

void exercise(const ModelClass& cls, const nlohmann::json& dictionary)
{
    auto model = cls.createModelFromDic(dictionary);
    // A dictionary that yields no model ends here, since the calls below dereference it. The dump
    // uses the replace handler because the library's default one throws on invalid UTF-8, which
    // fuzzed text can hold, and an exception leaving the target counts as a crash.
    if (!model)
        return;
    (void)cls.getDictionaryForModel(*model).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    (void)cls.getInsertDataSQL(*model);
    for (const auto& column : cls.columns())
        (void)column.field->storedText(*model);
}

} // namespace

// The first byte picks the class, the rest is the reply's JSON: one dictionary, or a list of them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Without this check data[0] would be read from an empty buffer and size - 1 would wrap to a
    // huge length.
    if (size == 0)
        return 0;
    const ModelClass& cls = kClasses[data[0] % std::size(kClasses)]();
    const nlohmann::json value = foundation::parseJson(fenwa::fuzz::bytesOf(data + 1, size - 1));
    // Each list element is tried on its own, and an empty list exercises nothing. A value that is
    // no list, a number or null included, goes to the class as it is.
    if (value.is_array()) {
        for (const auto& element : value)
            exercise(cls, element);
    } else {
        exercise(cls, value);
    }
    return 0;
}
