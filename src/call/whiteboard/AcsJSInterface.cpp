/*
 * Logs each board event and then passes it on; the delegate is held weakly and locked for the
 * call, so once it is gone an event is logged and goes no further.
 */
#include "call/whiteboard/AcsJSInterface.h"

#include "components/QNLogWrapper.h"

void AcsJSInterface::showBoard(const std::optional<std::string>& argument)
{
    QNLogWrapper::logInfo("====== received showBoard from " + argument.value_or("(null)") + " ======");
    if (auto d = delegate_.lock())
        d->showBoard(argument);
}

void AcsJSInterface::hideBoard()
{
    QNLogWrapper::logInfo("====== received hideBoard ======");
    if (auto d = delegate_.lock())
        d->hideBoard();
}

void AcsJSInterface::boardConnected()
{
    QNLogWrapper::logInfo("====== received boardConnected ======");
    if (auto d = delegate_.lock())
        d->boardConnected();
}
