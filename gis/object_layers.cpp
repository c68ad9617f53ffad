// Writes the faulty objects to a GeoPackage or a GeoJSON file, chosen by the file's extension.
#include "object_layers.h"

#include "crs_cache.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal_priv.h>
#include <ogr_api.h>
#include <ogr_feature.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unistd.h>

namespace {

// Lets a unique_ptr own a dataset. Closing also writes out what GDAL still holds, so when it
// happens matters to WriteObjectLayers.
struct DatasetCloser
{
    void operator()(GDALDataset *dataset) const { GDALClose(dataset); }
};
using DatasetPtr = std::unique_ptr<GDALDataset, DatasetCloser>;

std::string Lower(std::string text)
{
    // The character goes in as unsigned char because tolower is undefined for negative values,
    // which bytes of UTF-8 text can be.
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string LocalName(const std::string &qualified)
{
    const std::size_t colon = qualified.find(':');
    return colon == std::string::npos ? qualified : qualified.substr(colon + 1);
}

// A name for the CRS to tell layers apart: its authority code, or its name.
std::string CrsLabel(const OGRSpatialReference *srs)
{
    if (!srs)
        return "no_crs";
    // Only the code is used, without its authority: EPSG:2180 gives "2180". A CRS without a code
    // gives the fixed word "crs".
    const char *code = srs->GetAuthorityCode(nullptr);
    return code ? code : "crs";
}

// The one geometry type that every type given fits, by being it, a kind of it, or by being
// made a collection of one; wkbUnknown when there is none.
OGRwkbGeometryType CommonType(const std::set<OGRwkbGeometryType> &types)
{
    if (types.empty())
        return wkbUnknown;
    // A polygon fits MultiPolygon because its collection type is MultiPolygon, although a polygon
    // is no kind of MultiPolygon itself. WriteLayer later makes that conversion.
    const auto fits = [](OGRwkbGeometryType type, OGRwkbGeometryType into) {
        return type == into || OGR_GT_IsSubClassOf(type, into)
            || OGR_GT_IsSubClassOf(OGR_GT_GetCollection(type), into);
    };
    for (const OGRwkbGeometryType type : types) {
        // Candidates run from the narrowest to the widest. For Polygon and MultiPolygon, Polygon
        // fails on the second type and MultiPolygon fits both; for Polygon and CurvePolygon, the
        // curve form CurvePolygon is the first to fit. Point and Polygon find no candidate and end
        // as wkbUnknown.
        for (const OGRwkbGeometryType candidate : {type, OGR_GT_GetCollection(type),
                 OGR_GT_GetCurve(type), OGR_GT_GetCurve(OGR_GT_GetCollection(type))}) {
            // OGR_GT_GetCollection gives wkbUnknown for a type that has no collection. As every
            // type counts as a kind of wkbUnknown, it would match at once and hide a better
            // candidate further on.
            if (candidate != wkbUnknown
                && std::all_of(types.begin(), types.end(),
                    [&](OGRwkbGeometryType t) { return fits(t, candidate); }))
                return candidate;
        }
    }
    return wkbUnknown;
}

struct LayerPlan
{
    std::string name;
    SrsPtr srs;
    // Pointers into the caller's vector, not owned: it must not grow or shrink until the layers
    // are written.
    std::vector<FaultyObject *> objects;
};

bool AddFields(OGRLayer &layer)
{
    // WriteLayer fills these by name, so a name changed here has to change there too.
    const std::pair<const char *, OGRFieldType> fields[]
        = {{"gml_id", OFTString}, {"feature_type", OFTString}, {"lokalny_id", OFTString},
            {"findings", OFTInteger}, {"kinds", OFTString}, {"first_line", OFTInteger64},
            {"reasons", OFTString}, {"file", OFTString}, {"note", OFTString}};
    for (const auto &[name, type] : fields) {
        OGRFieldDefn field(name, type);
        if (layer.CreateField(&field) != OGRERR_NONE)
            return false;
    }
    return true;
}

// typed: the layer takes the one geometry type its objects share (a GeoJSON file's one
// layer holds any).
bool WriteLayer(GDALDataset &dataset, const LayerPlan &plan, bool typed)
{
    std::set<OGRwkbGeometryType> types;
    bool hasZ = false;
    for (const FaultyObject *faulty : plan.objects) {
        if (const OGRGeometry *g = faulty->object.geometry.get()) {
            // Types are gathered without Z, as CommonType compares flat types. A single 3D
            // geometry makes the whole layer 3D.
            types.insert(wkbFlatten(g->getGeometryType()));
            hasZ = hasZ || g->Is3D();
        }
    }
    const OGRwkbGeometryType type = typed ? CommonType(types) : wkbUnknown;
    const OGRwkbGeometryType layerType = hasZ ? OGR_GT_SetZ(type) : type;
    CPLStringList options;
    if (typed)
        options.SetNameValue("GEOMETRY_NAME", "geom");
    OGRLayer *layer
        = dataset.CreateLayer(plan.name.c_str(), plan.srs.get(), layerType, options.List());
    if (!layer || !AddFields(*layer))
        return false;
    for (FaultyObject *faulty : plan.objects) {
        OGRFeature feature(layer->GetLayerDefn());
        const MemberObject &object = faulty->object;
        feature.SetField("gml_id", object.gmlId.c_str());
        feature.SetField("feature_type", object.featureType.c_str());
        feature.SetField("lokalny_id", object.localId.c_str());
        feature.SetField("findings", static_cast<int>(faulty->findings));
        feature.SetField("kinds", faulty->kinds.c_str());
        feature.SetField("first_line", static_cast<GIntBig>(faulty->firstLine));
        feature.SetField("reasons", faulty->reasons.c_str());
        feature.SetField("file", faulty->file.c_str());
        // Left unset when there is nothing to say, so the field is null rather than an empty text.
        if (!object.note.empty())
            feature.SetField("note", object.note.c_str());
        // An object without a geometry is still written, with its attributes alone. For the others
        // the geometry is moved out of the caller's object, which has none afterwards.
        if (faulty->object.geometry) {
            std::unique_ptr<OGRGeometry> geometry = std::move(faulty->object.geometry);
            // forceTo takes over the geometry it is given and returns the one to keep. In a
            // MultiPolygon layer a single polygon becomes a MultiPolygon of one part.
            if (type != wkbUnknown && wkbFlatten(geometry->getGeometryType()) != type)
                geometry.reset(OGRGeometryFactory::forceTo(geometry.release(), type));
            // Flat geometries get a Z of 0, to match the layer's type.
            if (hasZ && geometry)
                geometry->set3D(TRUE);
            // The feature takes ownership of the released pointer and frees it.
            if (geometry)
                feature.SetGeometryDirectly(geometry.release());
        }
        if (layer->CreateFeature(&feature) != OGRERR_NONE)
            return false;
    }
    return true;
}

// Puts each geometry's axes in map programs' order and gives each object's CRS.
std::vector<SrsPtr> PrepareGeometries(std::vector<FaultyObject> &objects)
{
    CrsCache crs;
    std::vector<SrsPtr> found;
    for (FaultyObject &faulty : objects) {
        MemberObject &object = faulty.object;
        SrsPtr srs;
        if (object.geometry) {
            srs = crs.Find(object.srsName);
            if (!srs && !object.srsName.empty())
                object.note = "unknown CRS " + object.srsName;
            // The swap comes before any planning, because PlanGeoJson transforms between CRSs and
            // needs the coordinates in the order map programs use.
            if (srs && crs.Swapped(object.srsName))
                object.geometry->swapXY();
        }
        // Pushed for every object, null where there is no geometry or no known CRS, so that the
        // result's index i belongs to objects[i].
        found.push_back(std::move(srs));
    }
    return found;
}

bool Same(const SrsPtr &a, const SrsPtr &b)
{
    // Two null CRSs count as the same, one null and one set do not. Equal pointers spare the full
    // comparison.
    return a == b || (a && b && a->IsSame(b.get()));
}

// The GeoPackage's layers: one per feature type, and per CRS where a type comes in several.
std::vector<LayerPlan> PlanGeoPackage(
    std::vector<FaultyObject> &objects, const std::vector<SrsPtr> &srs)
{
    std::vector<LayerPlan> plans;
    // Holds indexes rather than pointers, since plans moves its elements as it grows. Types that
    // differ only in their prefix share an entry.
    std::map<std::string, std::vector<std::size_t>> byType; // layer name, plans of that type
    for (std::size_t i = 0; i < objects.size(); ++i) {
        FaultyObject &faulty = objects[i];
        std::string type = LocalName(faulty.object.featureType);
        if (type.empty())
            type = "unread_objects";
        auto &ofType = byType[type];
        // An object without a CRS matches the first plan of its type, whatever CRS that plan has.
        const auto plan = std::find_if(ofType.begin(), ofType.end(),
            [&](std::size_t p) { return Same(plans[p].srs, srs[i]) || !srs[i]; });
        if (plan != ofType.end()) {
            plans[*plan].objects.push_back(&faulty);
            continue;
        }
        // An object without a CRS joins the type's first layer; a second CRS makes a layer.
        if (!ofType.empty() && !plans[ofType.front()].srs) {
            // Reached only when this object has a CRS and the first layer holds none yet: the
            // layer takes it over. For a type whose objects have no CRS, 2180, 4326 and none in
            // turn, the first layer becomes 2180 and holds the first, second and fourth object;
            // the third gets a layer of its own.
            plans[ofType.front()].srs = srs[i];
            plans[ofType.front()].objects.push_back(&faulty);
            continue;
        }
        ofType.push_back(plans.size());
        plans.push_back({type, srs[i], {&faulty}});
    }
    for (const auto &[type, ofType] : byType) {
        // A type with one layer keeps its plain name. With two, the names become, for example,
        // Road_2180 and Road_4326.
        if (ofType.size() > 1) {
            for (const std::size_t p : ofType)
                plans[p].name = type + "_" + CrsLabel(plans[p].srs.get());
        }
    }
    // Without objects the file still gets one layer, empty but with its fields.
    if (plans.empty())
        plans.push_back({ObjectsLayerName, nullptr, {}});
    return plans;
}

// The GeoJSON's one layer, in the CRS of the first object that names one; objects in another
// are transformed into it.
std::vector<LayerPlan> PlanGeoJson(
    std::vector<FaultyObject> &objects, const std::vector<SrsPtr> &srs)
{
    LayerPlan plan {ObjectsLayerName, nullptr, {}};
    for (const SrsPtr &s : srs) {
        if (s) {
            plan.srs = s;
            break;
        }
    }
    for (std::size_t i = 0; i < objects.size(); ++i) {
        FaultyObject &faulty = objects[i];
        // plan.srs is not null here: if any object has a CRS, the loop above has found one. An
        // object whose CRS is unknown keeps its coordinates as they are.
        if (faulty.object.geometry && srs[i] && !Same(srs[i], plan.srs)) {
            const std::unique_ptr<OGRCoordinateTransformation> transform(
                OGRCreateCoordinateTransformation(srs[i].get(), plan.srs.get()));
            if (!transform || faulty.object.geometry->transform(transform.get()) != OGRERR_NONE) {
                // A failed transformation may leave coordinates half changed, so the geometry is
                // dropped; the object is still written, with the note.
                faulty.object.geometry.reset();
                faulty.object.note = "the geometry cannot be transformed into the layer's CRS";
            }
        }
        plan.objects.push_back(&faulty);
    }
    return {plan};
}

// Keeps GDAL's own messages off the terminal; the last one explains a failure.
class CollectedErrors
{
public:
    // The reset keeps Last from returning a message from before this object existed. The
    // destructor pops the handler pushed here, which is why copies are forbidden: a copy would pop
    // one it never pushed.
    CollectedErrors()
    {
        CPLErrorReset();
        CPLPushErrorHandler(CPLQuietErrorHandler);
    }
    ~CollectedErrors() { CPLPopErrorHandler(); }
    CollectedErrors(const CollectedErrors &) = delete;
    CollectedErrors &operator=(const CollectedErrors &) = delete;
    static std::string Last(const std::string &otherwise)
    {
        const char *message = CPLGetLastErrorMsg();
        return message && *message ? message : otherwise;
    }
};

} // namespace

std::optional<LayerFormat> LayerFormatFor(const std::string &path)
{
    // Only the last extension counts, in either case: "faults.GPKG" is a GeoPackage.
    const std::string extension = Lower(std::filesystem::path(path).extension().string());
    if (extension == ".gpkg")
        return LayerFormat::GeoPackage;
    if (extension == ".geojson")
        return LayerFormat::GeoJson;
    return std::nullopt;
}

// Changes the objects as it goes: axes may be swapped, notes set, and the geometries written are
// moved out, so the same vector cannot be written a second time with its geometries. On failure it
// returns false and error says why.
bool WriteObjectLayers(
    const std::string &path, std::vector<FaultyObject> &objects, std::string &error)
{
    const std::optional<LayerFormat> format = LayerFormatFor(path);
    if (!format) {
        error = "the file's name must end in .gpkg or .geojson";
        return false;
    }
    // Registering the drivers serves the whole process, and call_once keeps threads that arrive
    // together from doing it twice.
    static std::once_flag registered;
    std::call_once(registered, [] { GDALAllRegister(); });
    const CollectedErrors quiet;
    GDALDriver *driver = GetGDALDriverManager()->GetDriverByName(
        *format == LayerFormat::GeoPackage ? "GPKG" : "GeoJSON");
    if (!driver) {
        error = "GDAL has no driver for this format";
        return false;
    }
    const std::filesystem::path target(path);
    const std::string extension = target.extension().string();
    // The file is written under a hidden name in the target's own directory, so that the final
    // rename stays within one file system. For faults.gpkg and process 4711 it is
    // .faults.part4711.gpkg.
    const std::string temporary = (target.parent_path()
        / ("." + target.stem().string() + ".part" + std::to_string(::getpid()) + extension))
                                      .string();
    const std::vector<SrsPtr> srs = PrepareGeometries(objects);
    const std::vector<LayerPlan> plans = *format == LayerFormat::GeoPackage
        ? PlanGeoPackage(objects, srs)
        : PlanGeoJson(objects, srs);
    bool written = false;
    DatasetPtr dataset(driver->Create(temporary.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (dataset) {
        // One transaction makes a GeoPackage of many objects fast to write.
        const bool transaction = dataset->TestCapability(ODsCTransactions) != 0;
        // A dataset that offers no transactions is written directly. From here on written carries
        // the first failure: the layers after it are skipped, and so is the commit.
        written = !transaction || dataset->StartTransaction() == OGRERR_NONE;
        for (const LayerPlan &plan : plans)
            written = written && WriteLayer(*dataset, plan, *format == LayerFormat::GeoPackage);
        written = written && (!transaction || dataset->CommitTransaction() == OGRERR_NONE);
        if (!written)
            error = CollectedErrors::Last("GDAL could not write the layer");
        // Closing writes what is left; a failure then shows as an error raised while closing.
        CPLErrorReset();
        // Closed here, not at the end of the function, since the file must be complete before it
        // is renamed. The error of a failed write was copied above, before the reset cleared it.
        dataset.reset();
        if (written && CPLGetLastErrorType() >= CE_Failure) {
            written = false;
            error = CollectedErrors::Last("GDAL could not finish the file");
        }
    } else {
        error = CollectedErrors::Last("GDAL could not create the file");
    }
    // The rename replaces an existing file in one step, so the old one stays in place until the
    // new one is complete.
    if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        error = std::string("cannot be renamed into place: ") + std::strerror(errno);
    }
    // Any failure, the rename's included, ends here, so no partial file is meant to stay beside
    // the target.
    if (!written)
        VSIUnlink(temporary.c_str());
    return written;
}
