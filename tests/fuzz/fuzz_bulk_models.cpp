// Models read straight from a reply's JSON list by the bulk reader, and what they give back:
// their dictionaries, their column texts and their insert statements.
#include "FuzzSupport.h"

#include "components/ConfContact.h"
#include "components/ConfUser.h"
#include "components/ConferenceModel.h"
#include "components/Contact.h"
#include "components/Endpoint.h"
#include "components/Group.h"
#include "components/LoginInfo.h"
#include "components/ModelReader.h"
#include "components/User.h"

#include <array>
#include <memory>

namespace {

const ModelClass& (*const kClasses[])() = {
    &User::modelClass,
    &Contact::modelClass,
    &ConferenceModel::modelClass,
    &ConfContact::modelClass,
    &ConfUser::modelClass,
    &Endpoint::modelClass,
    &Group::modelClass,
    &LoginInfo::modelClass,
};

void exercise(const ModelClass& cls, const BaseModel& model)
{
    (void)cls.getDictionaryForModel(model).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    (void)cls.getInsertDataSQL(model);
    for (const auto& column : cls.columns())
        (void)column.field->storedText(model);
}

} // namespace

// The first byte picks the class, the rest is the reply's text: a list of dictionaries.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const ModelClass& cls = kClasses[data[0] % std::size(kClasses)]();
    static std::array<std::unique_ptr<ModelReader>, std::size(kClasses)> readers;
    auto& reader = readers[data[0] % std::size(kClasses)];
    if (!reader)
        reader = std::make_unique<ModelReader>(cls);
    std::string text(fenwa::fuzz::bytesOf(data + 1, size - 1));
    std::vector<std::shared_ptr<BaseModel>> models;
    ModelReader::readArray(text, [&](ModelReader::Value value) {
        if (auto model = reader->read(value))
            models.push_back(std::move(model));
    });
    for (const auto& model : models)
        exercise(cls, *model);
    return 0;
}
