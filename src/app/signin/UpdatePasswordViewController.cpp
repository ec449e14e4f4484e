#include "app/signin/UpdatePasswordViewController.h"

#include "components/Helper.h"
#include "components/TextTools.h"

std::optional<UpdatePasswordViewController::Refusal> UpdatePasswordViewController::passwordRefusal(
    const std::string& appServerType, const std::string& newPassword, const std::string& repeat,
    const std::function<int32_t(const std::string&)>& validate)
{
    if (newPassword.empty())
        return Refusal { "set.pass.note.writeNew" };
    if (appServerType == "KSV") {
        if (repeat != newPassword)
            return Refusal { "set.pass.note.notMatch" };
        if (validate(texttools::trimWhitespaceAndNewlines(newPassword)) != 0)
            return Refusal {};
        return std::nullopt;
    }
    if (!Helper::CheckString(newPassword, 4, 16, "", " "))
        return Refusal { "set.pass.note.format" };
    if (repeat != newPassword)
        return Refusal { "set.pass.note.notMatch" };
    return std::nullopt;
}
