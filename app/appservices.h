#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <QString>

#include "platform/services.h"
#include "timemodel/localtime.h"

// What the operating system says of the computer's own clock: its offset from Universal Time now
// and the name of its zone.
struct EastComputerZone {
    std::int64_t nEastSeconds = 0;  // UTC + offset = the computer's local time
    std::string strZone;            // IANA name, empty when unknown
    bool operator==(const EastComputerZone&) const = default;
};

// Everything the program reaches outside itself through, as one set made in main: the platform's
// services, the wall clock, the computer's zone and the program that runs the background rules
// comparison. An empty member means the program's real one; a test fills in its own.
struct CAppServices {
    CServices platform;
    // The computer's wall clock, as the base city's local time.
    std::function<CLocalTime()> now;
    // The computer's offset and zone name.
    std::function<EastComputerZone()> computerZone;
    // The program the background rules comparison starts; a test binary is not a copy of the
    // program, so a test names one.
    QString rulesCheckProgram;
};

// The set in use: the program's real services until InstallAppServices is called. The platform
// part is the one the platform layer has installed.
CAppServices AppServices();
// Installs the whole set: the platform's part through InstallServices, the wall clock as the time
// CLocalTime::Now reads, and the rest for the windows.
void InstallAppServices(CAppServices services);
