// One object's geometry checked in order: system, positions, validity, extent, area.
#include "object_geometry.h"

#include "geos_build.h"
#include "position_checks.h"
#include "srs_names.h"
#include "surface_validity.h"

#include <charconv>
#include <cmath>

namespace geometry {

namespace {

// Checks one object's geometry step by step, compares a parcel's recorded area with its outline,
// and tallies the coordinate systems met. CheckGeometry goes from system name to positions,
// surfaces and extent, and its result tells the caller whether the outline can be built.
// CheckParcelArea builds the surface again and corrects its plane area by the scale at its centre.
// SystemTally keeps the earliest object of each known system, so that Finish can report a second
// system after all parts are merged.
void CheckExtent(const ReadGeometry &g, std::vector<GeometryFinding> &findings)
{
    auto check = [&](const std::vector<Position> &positions, std::uint64_t line) {
        for (std::size_t i = 0; i < positions.size(); ++i) {
            if (InExtent(g.Epsg, positions[i]))
                continue;
            GeometryFinding f;
            f.Rule = GeometryRule::OutsideExtent;
            f.Point = positions[i];
            f.HasPoint = true;
            // Index counts from 1 within its own path, while Line is that of the path's first
            // piece, or of the geometry when there are no pieces.
            f.Index = static_cast<int>(i) + 1;
            f.Line = line;
            f.Value = g.Epsg;
            f.Fit = FitElsewhere(g.Epsg, positions[i], f.Zone);
            findings.push_back(f);
            return true;
        }
        return false;
    };
    // One finding for the geometry: its first position outside.
    if (check(g.Points, g.Line))
        return;
    for (const GeometryPath &c : g.Curves)
        if (check(c.Positions, c.Pieces.empty() ? g.Line : c.Pieces.front().Line))
            return;
    for (const SurfacePatch &p : g.Patches) {
        if (check(p.Exterior.Positions,
                p.Exterior.Pieces.empty() ? g.Line : p.Exterior.Pieces.front().Line))
            return;
        for (const GeometryPath &h : p.Interiors)
            if (check(h.Positions, h.Pieces.empty() ? g.Line : h.Pieces.front().Line))
                return;
    }
}

} // namespace

// Returns whether the positions allow a GEOS geometry to be built, not whether the geometry is
// free of findings; ObjectFeed::End looks through the findings for that.
bool CheckGeometry(GeometryTools &tools, const ReadGeometry &geometry,
    const GeometrySettings &settings, std::vector<GeometryFinding> &findings)
{
    if (!geometry.SrsName.empty() && !KnownSystem(geometry.Epsg))
        findings.push_back({.Rule = GeometryRule::SrsNameUnknown,
            .Line = geometry.Line,
            .Text = geometry.SrsName});
    // An unknown system name is reported before this exit, so an incomplete geometry still gets
    // that finding but no others from here.
    if (geometry.Incomplete)
        return false;
    const bool buildable = CheckPositions(geometry, settings, findings);
    // Surfaces go to GEOS only when the positions passed, whereas the extent check below needs
    // just a known system and runs on unbuildable outlines too.
    if (buildable && geometry.Shape == GeometryShape::Surface)
        CheckSurfaces(tools.Geos, geometry, findings);
    if (KnownSystem(geometry.Epsg))
        CheckExtent(geometry, findings);
    return buildable;
}

// Reads the trimmed text as one number and converts by unit: "1.25" with "ha" gives 12500. No
// value means that the number or the unit was not understood.
std::optional<double> AreaInSquareMetres(std::string_view value, std::string_view uom)
{
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front())))
        value.remove_prefix(1);
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
        value.remove_suffix(1);
    double number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The number must use up the whole text, so "1,25" is refused instead of being read as 1.
    // from_chars also accepts "inf" and "nan", hence the test for a finite value.
    if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(number))
        return std::nullopt;
    if (uom == "ha")
        return number * 10000;
    if (uom == "a" || uom == "ar")
        return number * 100;
    if (uom == "m2" || uom == "m^2" || uom == "m²" || uom == "sq_m" || uom.empty())
        return number;
    return std::nullopt;
}

// No finding means either that the areas agree or that the comparison could not be made; callers
// cannot tell the two apart.
std::optional<GeometryFinding> CheckParcelArea(GeometryTools &tools, const ReadGeometry &geometry,
    double recordedArea, std::string_view precision, const GeometrySettings &settings)
{
    if (geometry.Shape != GeometryShape::Surface || geometry.Patches.empty() || geometry.Incomplete)
        return std::nullopt;
    const GeosContext &geos = tools.Geos;
    GeosGeometry surface = SurfaceOf(geos, geometry.Patches);
    if (!surface)
        return std::nullopt;
    double planeArea = 0;
    if (GEOSArea_r(geos.Handle(), surface.get(), &planeArea) != 1)
        return std::nullopt;
    // The centroid may fall outside a bent parcel or in a hole, which is acceptable for looking up
    // the scale but not for marking the finding.
    GeosGeometry centre = Own(geos, GEOSGetCentroid_r(geos.Handle(), surface.get()));
    Position at;
    if (!PositionOf(geos, centre.get(), at))
        return std::nullopt;
    const std::optional<double> scale = tools.Scale.At(geometry.Epsg, at);
    if (!scale)
        return std::nullopt;
    // The scale is a ratio of areas: 1000 m² on the plane at 0.9998 becomes about 1000.2 m².
    const double area = planeArea / *scale;
    // Half the recording unit is allowed for rounding, plus the margin. With the default margin of
    // 0.5, precision "2" allows 50.5 m² and any other text, even an empty one, allows 1 m².
    const double unit = precision == "2" ? 100.0 : 1.0;
    const double allowed = unit / 2 + settings.AreaMargin;
    if (std::abs(area - recordedArea) <= allowed)
        return std::nullopt;
    GeometryFinding f;
    f.Rule = GeometryRule::AreaDiffers;
    f.Value = recordedArea;
    f.OtherValue = area;
    f.Limit = allowed;
    // Unlike the centroid, this point lies on the surface, so the finding is shown on the parcel
    // itself.
    GeosGeometry inside = Own(geos, GEOSPointOnSurface_r(geos.Handle(), surface.get()));
    f.HasPoint = PositionOf(geos, inside.get(), f.Point);
    f.Line = geometry.Line;
    return f;
}

void SystemTally::Add(int epsg, std::uint32_t object, std::uint64_t line, const Position &at)
{
    if (!KnownSystem(epsg))
        return;
    // Slots follow the codes from 2176, so 2178 uses slot 2. KnownSystem must accept only codes
    // that have a slot, or this indexes past the array.
    First &first = FFirsts[static_cast<std::size_t>(epsg - 2176)];
    // The lowest object number wins, so the result does not depend on the order in which parts are
    // merged; within one object the geometry added first stays.
    if (!first.Seen || object < first.Object)
        first = {true, object, line, at};
}

void SystemTally::Merge(const SystemTally &other, std::uint32_t objectOffset,
    const std::function<std::uint64_t(std::uint64_t)> &place)
{
    // Goes through Add so that shifted object numbers compete by the same rule: object 3 with an
    // offset of 100 competes as 103.
    for (std::size_t i = 0; i < FFirsts.size(); ++i)
        if (const First &f = other.FFirsts[i]; f.Seen)
            Add(int(2176 + i), f.Object + objectOffset, place ? place(f.Line) : f.Line, f.At);
}

std::optional<GeometryFinding> SystemTally::Finish() const
{
    // The file's system is that of its first object; the notice goes on the first object of
    // the system met next.
    const First *first = nullptr;
    const First *second = nullptr;
    // Finds the two lowest object numbers in one pass. With 2176 first met at object 7, 2177 at 2
    // and 2178 at 5, first ends as 2177 and second as 2178, and the notice goes on object 5.
    for (const First &f : FFirsts) {
        if (!f.Seen)
            continue;
        if (first == nullptr || f.Object < first->Object) {
            second = first;
            first = &f;
        } else if (second == nullptr || f.Object < second->Object) {
            second = &f;
        }
    }
    if (second == nullptr)
        return std::nullopt;
    return GeometryFinding {.Rule = GeometryRule::SeveralZones,
        .Point = second->At,
        .HasPoint = true,
        .Line = second->Line,
        .Value = double(2176 + (first - FFirsts.data())),
        .OtherValue = double(2176 + (second - FFirsts.data())),
        .Object = second->Object};
}

} // namespace geometry
