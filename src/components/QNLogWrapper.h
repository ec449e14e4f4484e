#pragma once

#include <string>

// The client's one entry point to its application log. Each line is its level prefix
// ("[Info]", "[Error]", "[Verbose]"), a blank and the text. Info and verbose lines are
// handed to a writer thread and the call returns at once; an error line is written, by
// every logger, before the call returns. Lines keep the order of the calls. Callable from
// any thread.
class QNLogWrapper {
public:
    static void logInfo(const std::string& text);
    static void logError(const std::string& text);
    static void logVerbose(const std::string& text);

    // Waits until every line handed over so far is written and the loggers are flushed.
    static void flush();
};
