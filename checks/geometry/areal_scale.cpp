// PROJ's scale factors of PL-2000 and PL-1992 at a point, the systems opened once each.
#include "areal_scale.h"

#include "srs_names.h"

#include <proj.h>

#include <array>
#include <cmath>
#include <string>
#include <string_view>

namespace geometry {

namespace {

struct ObjectDeleter
{
    void operator()(PJ *p) const { proj_destroy(p); }
};
using ProjObject = std::unique_ptr<PJ, ObjectDeleter>;

struct ContextDeleter
{
    void operator()(PJ_CONTEXT *c) const { proj_context_destroy(c); }
};

} // namespace

struct ArealScale::Systems
{
    struct System
    {
        bool Tried = false;
        // The system's projection alone (no axis order, no datum): easting and northing in
        // metres to and from longitude and latitude in radians.
        ProjObject Projection;
    };
    std::unique_ptr<PJ_CONTEXT, ContextDeleter> Context {proj_context_create()};
    std::array<System, 5> Known; // EPSG 2176 to 2180

    PJ *Open(int epsg)
    {
        if (epsg < 2176 || epsg > 2180 || !Context)
            return nullptr;
        System &s = Known[static_cast<std::size_t>(epsg - 2176)];
        if (!s.Tried) {
            s.Tried = true;
            PJ_CONTEXT *c = Context.get();
            const std::string name = "EPSG:" + std::to_string(epsg);
            ProjObject crs(proj_create(c, name.c_str()));
            const char *definition
                = crs ? proj_as_proj_string(c, crs.get(), PJ_PROJ_5, nullptr) : nullptr;
            if (definition == nullptr)
                return nullptr;
            // Without "+type=crs" the definition is the operation that the scale factors need.
            std::string operation = definition;
            if (const auto type = operation.find(" +type=crs"); type != std::string::npos)
                operation.erase(type, std::string_view(" +type=crs").size());
            s.Projection.reset(proj_create(c, operation.c_str()));
        }
        return s.Projection.get();
    }
};

ArealScale::ArealScale()
    : FSystems(std::make_unique<Systems>())
{
    if (FSystems->Context)
        proj_log_level(FSystems->Context.get(), PJ_LOG_NONE);
}

ArealScale::~ArealScale() = default;

std::optional<double> ArealScale::At(int epsg, const Position &position)
{
    PJ *projection = FSystems->Open(epsg);
    if (projection == nullptr)
        return std::nullopt;
    const Position eastNorth
        = NorthingFirst(epsg) ? Position {position.Second, position.First} : position;
    const PJ_COORD geographic
        = proj_trans(projection, PJ_INV, proj_coord(eastNorth.First, eastNorth.Second, 0, 0));
    if (geographic.v[0] == HUGE_VAL) {
        proj_errno_reset(projection);
        return std::nullopt;
    }
    const PJ_FACTORS factors = proj_factors(projection, geographic);
    if (proj_errno(projection) != 0 || !(factors.areal_scale > 0)) {
        proj_errno_reset(projection);
        return std::nullopt;
    }
    return factors.areal_scale;
}

} // namespace geometry
