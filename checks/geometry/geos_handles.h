// Owners of GEOS's reentrant handles: the context, geometries, prepared geometries, trees.
#pragma once

#include <geos_c.h>

#include <memory>
#include <stdexcept>

namespace geometry {

// One GEOS context for one thread; the checks of a part each take their own.
class GeosContext
{
public:
    GeosContext()
        : FHandle(GEOS_init_r())
    {
        if (FHandle == nullptr)
            throw std::bad_alloc();
        // GEOS reports its failures through the return values we check; its messages go nowhere.
        GEOSContext_setErrorMessageHandler_r(
            FHandle, [](const char *, void *) {}, nullptr);
        GEOSContext_setNoticeMessageHandler_r(
            FHandle, [](const char *, void *) {}, nullptr);
    }
    ~GeosContext() { GEOS_finish_r(FHandle); }
    GeosContext(const GeosContext &) = delete;
    GeosContext &operator=(const GeosContext &) = delete;

    GEOSContextHandle_t Handle() const { return FHandle; }

private:
    GEOSContextHandle_t FHandle;
};

struct GeometryDeleter
{
    GEOSContextHandle_t Context = nullptr;
    void operator()(GEOSGeometry *g) const { GEOSGeom_destroy_r(Context, g); }
};
using GeosGeometry = std::unique_ptr<GEOSGeometry, GeometryDeleter>;

inline GeosGeometry Own(const GeosContext &context, GEOSGeometry *g)
{
    return GeosGeometry(g, GeometryDeleter {context.Handle()});
}

struct PreparedDeleter
{
    GEOSContextHandle_t Context = nullptr;
    void operator()(const GEOSPreparedGeometry *g) const { GEOSPreparedGeom_destroy_r(Context, g); }
};
using GeosPrepared = std::unique_ptr<const GEOSPreparedGeometry, PreparedDeleter>;

inline GeosPrepared Prepare(const GeosContext &context, const GEOSGeometry *g)
{
    return GeosPrepared(GEOSPrepare_r(context.Handle(), g), PreparedDeleter {context.Handle()});
}

struct TreeDeleter
{
    GEOSContextHandle_t Context = nullptr;
    void operator()(GEOSSTRtree *t) const { GEOSSTRtree_destroy_r(Context, t); }
};
using GeosTree = std::unique_ptr<GEOSSTRtree, TreeDeleter>;

inline GeosTree MakeTree(const GeosContext &context, std::size_t nodeCapacity = 10)
{
    GEOSSTRtree *tree = GEOSSTRtree_create_r(context.Handle(), nodeCapacity);
    if (tree == nullptr)
        throw std::bad_alloc();
    return GeosTree(tree, TreeDeleter {context.Handle()});
}

} // namespace geometry
