#include "app/signin/UpdatePasswordViewController.h"

#include "components/Helper.h"

namespace {

std::string trimmed(const std::string& text)
{
    static constexpr const char* kWhite = " \t\r\n";
    const size_t first = text.find_first_not_of(kWhite);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kWhite) - first + 1);
}

} // namespace

std::optional<UpdatePasswordViewController::Refusal> UpdatePasswordViewController::passwordRefusal(
    const std::string& appServerType, const std::string& newPassword, const std::string& repeat,
    const std::function<int32_t(const std::string&)>& validate)
{
    if (newPassword.empty())
        return Refusal { "set.pass.note.writeNew" };
    if (appServerType == "KSV") {
        if (repeat != newPassword)
            return Refusal { "set.pass.note.notMatch" };
        if (validate(trimmed(newPassword)) != 0)
            return Refusal {};
        return std::nullopt;
    }
    if (!Helper::CheckString(newPassword, 4, 16, "", " "))
        return Refusal { "set.pass.note.format" };
    if (repeat != newPassword)
        return Refusal { "set.pass.note.notMatch" };
    return std::nullopt;
}
