/*
 * Holds one stored pair of confId and calendarId under a key of its own; modelClass() binds the
 * members to their columns.
 */
#pragma once

#include "components/BaseModel.h"

#include <cstdint>
#include <memory>
#include <string>

// The link from a meeting to the device-calendar event made for it.
class ConfCalendar : public Model<ConfCalendar> {
public:
    static const ModelClass& modelClass();

    int64_t confCalendarId() const { return confCalendarId_; }
    void setConfCalendarId(int64_t value) { confCalendarId_ = value; }
    int64_t confId() const { return confId_; }
    void setConfId(int64_t value) { confId_ = value; }
    const std::string& calendarId() const { return calendarId_; }
    void setCalendarId(std::string value) { calendarId_ = std::move(value); }

private:
    // Part of the table as well as its key, so DBManager names and replaces rows by it.
    int64_t confCalendarId_ = 0;
    int64_t confId_ = 0;
    std::string calendarId_;
};
