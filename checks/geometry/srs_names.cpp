// srsName's written forms and the extents of PL-2000 and PL-1992.
#include "srs_names.h"

#include <array>
#include <charconv>

namespace geometry {

namespace {

// Both bounds belong to the range.
struct Range
{
    double Low;
    double High;
    bool Holds(double v) const { return v >= Low && v <= High; }
};

struct SystemExtent
{
    int Epsg;
    int Zone; // 5-8 for PL-2000, 0 for PL-1992
    Range Northing;
    Range Easting;
};

// PL-2000: northing 5.43-6.09 million m in every zone; the easting begins with the zone's
// number (the false easting is the zone's number in millions plus 500 km). PL-1992: northing
// 0.12-0.80, easting 0.14-0.88 million m.
constexpr std::array<SystemExtent, 5> Extents {{
    {2176, 5, {5.43e6, 6.09e6}, {5.39e6, 5.61e6}},
    {2177, 6, {5.43e6, 6.09e6}, {6.39e6, 6.61e6}},
    {2178, 7, {5.43e6, 6.09e6}, {7.39e6, 7.61e6}},
    {2179, 8, {5.43e6, 6.09e6}, {8.39e6, 8.61e6}},
    {2180, 0, {0.12e6, 0.80e6}, {0.14e6, 0.88e6}},
}};

// Null means the code is not in the table; the callers build their answer for unknown systems on
// that.
const SystemExtent *ExtentOf(int epsg)
{
    for (const SystemExtent &e : Extents)
        if (e.Epsg == epsg)
            return &e;
    return nullptr;
}

// The caller decides which coordinate is taken as the northing; FitElsewhere passes them the other
// way round to test swapped axes.
bool Holds(const SystemExtent &e, double northing, double easting)
{
    return e.Northing.Holds(northing) && e.Easting.Holds(easting);
}

// Only text is folded, and only its ASCII letters, so prefix must already be in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// The whole text must be the number: "2177x", an empty text or a value too large for int gives
// nothing.
std::optional<int> Number(std::string_view digits)
{
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty())
        return std::nullopt;
    return value;
}

} // namespace

// The code is not looked up here: "EPSG:4326" gives 4326, and KnownSystem tells whether the checks
// have an extent for it.
std::optional<int> EpsgOf(std::string_view srsName)
{
    while (!srsName.empty() && (srsName.front() == ' ' || srsName.front() == '\t'))
        srsName.remove_prefix(1);
    while (!srsName.empty() && (srsName.back() == ' ' || srsName.back() == '\t'))
        srsName.remove_suffix(1);
    // The prefixes in lower case; each form ends in the code.
    constexpr std::array<std::string_view, 6> prefixes {
        "epsg:",
        "urn:ogc:def:crs:epsg::",
        "urn:ogc:def:crs:epsg:",
        "http://www.opengis.net/def/crs/epsg/0/",
        "https://www.opengis.net/def/crs/epsg/0/",
        "http://www.opengis.net/gml/srs/epsg.xml#",
    };
    for (std::string_view prefix : prefixes)
        if (StartsWithNoCase(srsName, prefix)) {
            std::string_view rest = srsName.substr(prefix.size());
            // urn:ogc:def:crs:EPSG:6.3:2177 carries the register's version before the code.
            if (prefix == "urn:ogc:def:crs:epsg:")
                if (const auto colon = rest.find(':'); colon != std::string_view::npos)
                    rest = rest.substr(colon + 1);
            // The first matching prefix settles the result, so a bad code after it gives nothing
            // and no further form is tried.
            return Number(rest);
        }
    return std::nullopt;
}

bool KnownSystem(int epsg)
{
    return ExtentOf(epsg) != nullptr;
}

// False means only that the system is unknown, not that its easting comes first.
bool NorthingFirst(int epsg)
{
    return KnownSystem(epsg);
}

// A position in an unknown system counts as inside, as there is no extent to hold it against.
bool InExtent(int epsg, const Position &position)
{
    const SystemExtent *e = ExtentOf(epsg);
    return e == nullptr || Holds(*e, position.First, position.Second);
}

// The tries run from the smallest change: own system swapped, another system as written, then
// another swapped. For 2177, (5.6e6, 7.5e6) fits 2178 as written and gives OtherZone with zone 7;
// (7.5e6, 5.6e6) gives OtherZoneSwapped with the same zone. The zone is left untouched for Swapped
// and Nowhere.
ExtentFit FitElsewhere(int epsg, const Position &p, int &zone)
{
    const SystemExtent *own = ExtentOf(epsg);
    if (own != nullptr && Holds(*own, p.Second, p.First))
        return ExtentFit::Swapped;
    for (const SystemExtent &e : Extents) {
        if (e.Epsg == epsg)
            continue;
        if (Holds(e, p.First, p.Second)) {
            zone = e.Zone;
            return ExtentFit::OtherZone;
        }
    }
    // A separate loop, so that a fit as written in any system wins over a swapped one in an
    // earlier row.
    for (const SystemExtent &e : Extents) {
        if (e.Epsg != epsg && Holds(e, p.Second, p.First)) {
            zone = e.Zone;
            return ExtentFit::OtherZoneSwapped;
        }
    }
    return ExtentFit::Nowhere;
}

} // namespace geometry
