/*
 * Builds an iCalendar text with a single event from an Invitation through libical's component
 * tree, and either returns it or writes it to a path, passing on the writer's result.
 */
#include "meeting/invitation.h"

#include <cstdlib>
#include <libical/ical.h>
#include <memory>

#include "timemodel/writeall.h"

namespace {

icaltimetype UtcTime(std::int64_t nSeconds)
{
    // The 0 marks a date with a time of day, not a whole-day date.
    return icaltime_from_timet_with_zone(static_cast<time_t>(nSeconds), 0, icaltimezone_get_utc_timezone());
}

// Lets unique_ptr free the calendar on every way out, along with the properties and event attached
// to it.
struct ComponentFree {
    void operator()(icalcomponent* p) const { icalcomponent_free(p); }
};

}  // namespace

std::string InvitationText(const Invitation& invitation)
{
    std::unique_ptr<icalcomponent, ComponentFree> calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Quorvel//Meeting Planner//EN"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_method(ICAL_METHOD_PUBLISH));
    icalcomponent* pEvent = icalcomponent_new_vevent();
    icalcomponent_add_property(pEvent, icalproperty_new_uid(invitation.strUid.c_str()));
    icalcomponent_add_property(pEvent, icalproperty_new_dtstamp(UtcTime(invitation.nStamp)));
    icalcomponent_add_property(pEvent, icalproperty_new_dtstart(UtcTime(invitation.nStart)));
    // The end is derived from the length, multiplied in 64 bits: 90 minutes put it 5400 seconds
    // after nStart.
    icalcomponent_add_property(
        pEvent, icalproperty_new_dtend(UtcTime(invitation.nStart + std::int64_t{invitation.nMinutes} * 60)));
    icalcomponent_add_property(pEvent, icalproperty_new_summary(invitation.strSummary.c_str()));
    icalcomponent_add_property(pEvent, icalproperty_new_description(invitation.strDescription.c_str()));
    // From here the calendar owns the event, so pEvent must not be freed separately.
    icalcomponent_add_component(calendar.get(), pEvent);
    char* pText = icalcomponent_as_ical_string_r(calendar.get());
    // A null pointer must not reach the std::string constructor, so it becomes empty text.
    std::string text = pText ? pText : "";
    std::free(pText);  // NOLINT(cppcoreguidelines-no-malloc): libical hands its text over to free
    return text;
}

FileResult SaveInvitation(const Invitation& invitation, const std::string& strPath)
{
    return WriteFileAtomically(strPath, InvitationText(invitation));
}
