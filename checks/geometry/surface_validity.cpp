// GEOS's validity test on each patch, its reasons turned into the rules' codes.
#include "surface_validity.h"

#include "geos_build.h"

namespace geometry {

namespace {

// Owns the reason text GEOS allocates and frees it through the same context, also when the loop
// moves on early.
struct GeosText
{
    GEOSContextHandle_t Context;
    char *Text = nullptr;
    ~GeosText() { GEOSFree_r(Context, Text); }
};

} // namespace

// The match is on the beginning of the reason, and rule stays unchanged when nothing matches.
bool RuleOfReason(std::string_view reason, GeometryRule &rule)
{
    struct Entry
    {
        std::string_view Reason;
        GeometryRule Rule;
    };
    // The reasons of GEOS's validity test (geos::operation::valid::TopologyValidationError).
    static constexpr Entry entries[] = {
        {"Ring Self-intersection", GeometryRule::RingSelfIntersection},
        {"Self-intersection", GeometryRule::SelfIntersection},
        {"Hole lies outside shell", GeometryRule::HoleOutsideShell},
        {"Holes are nested", GeometryRule::NestedHoles},
        {"Duplicate Rings", GeometryRule::NestedHoles},
        {"Interior is disconnected", GeometryRule::DisconnectedInterior},
        {"Nested shells", GeometryRule::NestedShells},
    };
    for (const Entry &e : entries)
        if (reason.starts_with(e.Reason)) {
            rule = e.Rule;
            return true;
        }
    return false;
}

void CheckSurfaces(const GeosContext &context, const ReadGeometry &geometry,
    std::vector<GeometryFinding> &findings)
{
    for (const SurfacePatch &patch : geometry.Patches) {
        GeosGeometry polygon = PolygonOf(context, patch);
        if (!polygon)
            continue;
        GeosText reason {context.Handle()};
        GEOSGeometry *location = nullptr;
        // GEOS returns 1 for valid, 0 for invalid and 2 for an error of its own, so only 0 leads
        // to a finding. It reports one fault a patch, even when there are more.
        const char valid
            = GEOSisValidDetail_r(context.Handle(), polygon.get(), 0, &reason.Text, &location);
        // The location is taken over before the first continue, so that each way out releases it.
        GeosGeometry where = Own(context, location);
        if (valid != 0 || reason.Text == nullptr)
            continue;
        GeometryFinding f;
        if (!RuleOfReason(reason.Text, f.Rule))
            continue;
        f.HasPoint = PositionOf(context, where.get(), f.Point);
        // The line is that of the exterior's first piece even when the fault lies in a hole; the
        // point tells the place.
        f.Line = patch.Exterior.Pieces.empty() ? geometry.Line : patch.Exterior.Pieces.front().Line;
        findings.push_back(f);
    }
}

} // namespace geometry
