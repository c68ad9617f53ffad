// The application's name, version and maker, as the build fixed them.
#pragma once

#include <string>

// Identity of the application, fixed by the build.
inline constexpr const char *AppName = "Brimwick";
inline constexpr const char *AppVersion = "2023";
inline constexpr const char *AppInternalName = "brimwick1";
inline constexpr double AppInternalVersion = 2023.0;

struct TCalendarDate
{
    int Year;
    int Month;
    int Day;
};
inline constexpr TCalendarDate AppReleaseDate {2021, 1, 1};

// Product name and version string, "Brimwick 2023".
std::string AppNameVer();

// Maker's name, web address (without a scheme) and update host, values of the build.
const char *MakerName();
const char *MakerWebAddress();
const char *MakerUpdateHost();
