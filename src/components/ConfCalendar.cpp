/*
 * Describes the table for ConfCalendar rows: three stored columns, with confCalendarId both a
 * column and the declared key.
 */
#include "components/ConfCalendar.h"

const ModelClass& ConfCalendar::modelClass()
{
    static const ModelClass cls(ModelDescription("ConfCalendar").key("confCalendarId"),
        {
            field("confCalendarId", &ConfCalendar::confCalendarId_),
            field("confId", &ConfCalendar::confId_),
            field("calendarId", &ConfCalendar::calendarId_),
        },
        &make<ConfCalendar>);
    return cls;
}
