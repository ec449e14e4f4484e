#pragma once

// The media layer's log: one line per message, at one of five levels, into the process's
// log (whose sinks add the date, the time to the millisecond, the thread and the level).
class MediaLog {
public:
    enum class Level { Debug, Message, Warning, Error, Fatal };

    static void log(Level level, const char* format, ...) __attribute__((format(printf, 2, 3)));
};
