#pragma once

#include <cstdint>
#include <string>

#include "timemodel/fileresult.h"

// A meeting invitation as an iCalendar file (RFC 5545): one event, its times in Universal Time.
struct Invitation {
    std::string strUid;          // unique for every invitation, "...@host"
    std::int64_t nStamp = 0;     // when it was made, Universal Time in seconds since 1970
    std::int64_t nStart = 0;     // Universal Time in seconds since 1970
    int nMinutes = 60;           // the duration
    std::string strSummary;      // UTF-8, what the user typed
    std::string strDescription;  // UTF-8, the cities' local times, a line each
};

// The calendar's text, lines folded and ended with CRLF as the format wants.
std::string InvitationText(const Invitation& invitation);
// Writes the text to strPath whole, replacing any file there.
FileResult SaveInvitation(const Invitation& invitation, const std::string& strPath);
