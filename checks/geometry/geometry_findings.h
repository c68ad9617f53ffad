// A finding of the geometry checks, as data: its rule, its point and the values it names.
#pragma once

#include "geometry_model.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace geometry {

enum class GeometryRule : std::uint8_t {
    CoordinateNotNumber,
    CoordinateCount,
    RingNotClosed,
    RingTooShort,
    LineTooShort,
    ArcStringCount,
    CurveNotConnected,
    RepeatedPosition,
    PositionsTooClose,
    Spike,
    SelfIntersection,
    RingSelfIntersection,
    HoleOutsideShell,
    NestedHoles,
    DisconnectedInterior,
    NestedShells,
    SrsNameMissing,
    SrsNameUnknown,
    OutsideExtent,
    SeveralZones,
    ParcelOverlap,
    BoundaryPointNotOnVertex,
    VertexWithoutBoundaryPoint,
    BuildingOutsideParcels,
    ParcelOutsidePrecinct,
    AreaDiffers,
};
inline constexpr int GeometryRuleCount = static_cast<int>(GeometryRule::AreaDiffers) + 1;

enum class GeometrySeverity : std::uint8_t { Error, Warning, Notice };

// How a coordinate outside its system's extent would fit: read with the axes swapped, or in
// another zone (Zone 5 to 8 for PL-2000, 0 for PL-1992).
enum class ExtentFit : std::uint8_t { Nowhere, Swapped, OtherZone, OtherZoneSwapped };

struct GeometryFinding
{
    GeometryRule Rule = GeometryRule::CoordinateNotNumber;
    Position Point {}; // in the file's coordinates and axis order
    bool HasPoint = false;
    std::uint64_t Line = 0; // 0: the object's own line
    int Index = 0; // 1-based position in its ring or line, 0 when none
    double Value = 0; // a distance, an area, a count, an EPSG code: what the rule names
    double OtherValue = 0;
    double Limit = 0; // the tolerance or allowance the value was held against
    int Zone = -1; // ExtentFit's zone; SeveralZones: the other system's EPSG code
    ExtentFit Fit = ExtentFit::Nowhere;
    std::uint32_t Object = 0; // the delivery's object the finding is on
    std::uint32_t OtherObject = 0; // the second object of a rule between two
    std::string Text {}; // a text the file wrote: a srsName, a coordinate that is no number
};

// The rule's stable code, its severity, the source that states it, and its reason's key with
// the Polish text a surveyor reads; the reason's values are filled in by GeometryReason.
struct GeometryRuleInfo
{
    GeometryRule Rule;
    std::string_view Code;
    GeometrySeverity Severity;
    std::string_view Source;
    std::string_view ReasonKey;
    std::string_view ReasonPolish;
};

const GeometryRuleInfo &RuleInfo(GeometryRule rule);
const std::vector<GeometryRuleInfo> &GeometryRules();

// The values a finding's reason names, in the order of its text's %s.
std::vector<std::string> ReasonValues(const GeometryFinding &finding);
// The finding's reason in the interface language, its values written in.
std::string GeometryReason(const GeometryFinding &finding);

// A coordinate as a surveyor reads it: the shortest decimal that gives the same number.
std::string CoordinateText(double value);
std::string PositionText(const Position &position);

} // namespace geometry
