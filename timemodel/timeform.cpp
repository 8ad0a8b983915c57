/*
 * Derives 24-hour patterns from 12-hour ones in a single pass, so callers keep one pattern for
 * both forms.
 */
#include "timemodel/timeform.h"

std::string TimePattern(std::string_view pattern12, TimeForm form)
{
    if (form == TimeForm::TwelveHour)
        return std::string(pattern12);
    std::string out;
    out.reserve(pattern12.size());
    for (std::size_t i = 0; i < pattern12.size(); ++i) {
        const char ch = pattern12[i];
        // A lone % at the end has no field and is copied as it is.
        if (ch != '%' || i + 1 == pattern12.size()) {
            out += ch;
            continue;
        }
        const char field = pattern12[++i];
        if (field == 'I') {
            out += "%H";
        } else if (field == 'p') {
            // Only blanks already written go; one after %p stays.
            while (!out.empty() && out.back() == ' ')
                out.pop_back();
        } else {
            out += '%';
            out += field;
        }
    }
    return out;
}

std::string FormatTime(CLocalTime t, std::string_view pattern12, TimeForm form)
{
    return t.Format(TimePattern(pattern12, form));
}
