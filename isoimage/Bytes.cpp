/*
 * Splits a count of seconds into UTC date and time fields by integer arithmetic alone. CivilWithin
 * takes that result and replaces a date outside the given years with the nearest moment inside
 * them.
 */
#include "isoimage/Bytes.h"

namespace isoimage::bytes {

Civil CivilOf(Timestamp t) {
    std::int64_t days = t / 86400;
    std::int64_t seconds = t % 86400;
    // Division rounds toward zero, so -1 gives day 0 and second -1, corrected here to day -1 and
    // second 86399: 1969-12-31 23:59:59.
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    // Days to a Gregorian date, counted in 400-year eras from 0000-03-01.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, so the leap day ends the year: doy 305 gives mp 9, day 31,
    // month 12.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return {year,
            month,
            day,
            static_cast<int>(seconds / 3600),
            static_cast<int>(seconds / 60 % 60),
            static_cast<int>(seconds % 60)};
}

Civil CivilWithin(Timestamp t, std::int64_t firstYear, std::int64_t lastYear) {
    const Civil c = CivilOf(t);
    if (c.year < firstYear)
        return {firstYear, 1, 1, 0, 0, 0};
    if (c.year > lastYear)
        return {lastYear, 12, 31, 23, 59, 59};
    return c;
}

} // namespace isoimage::bytes
