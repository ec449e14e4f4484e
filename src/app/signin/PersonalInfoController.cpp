#include "app/signin/PersonalInfoController.h"

#include "platform/foundation/Bundle.h"

PersonalInfoController::PasswordAnswer PersonalInfoController::passwordAnswer(
    const std::optional<std::string>& message, int32_t status)
{
    if (message && *message == "1010")
        return PasswordAnswer::Ignored;
    if (status >= 200 && status < 300 && (!message || message->empty()))
        return PasswordAnswer::Changed;
    return PasswordAnswer::Refused;
}

std::string PersonalInfoController::refusalText(const std::optional<std::string>& message)
{
    if (message && !message->empty())
        return *message;
    return foundation::Bundle::main().localizedString("error.unConnectedServer");
}
