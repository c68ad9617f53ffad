// Reads every object of a feature collection with its geometry for a map.
#include "map_reader.h"

#include "crs_cache.h"
#include "document_split.h"
#include "faulty_objects.h"
#include "file_descriptor.h"
#include "file_io.h"
#include "member_object.h"

#include <ogr_geometry.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>

namespace {

// Objects a reading thread takes at a time.
constexpr std::size_t MembersATake = 64;

// A curve without points returns before AddPart, so no part is begun that would hold no points.
// With swap set, a point stored as northing 500, easting 200 goes in as x 200, y 500.
void AddPoints(const OGRSimpleCurve &curve, MapPartKind kind, bool swap, MapObjects &out)
{
    const int count = curve.getNumPoints();
    if (count <= 0)
        return;
    out.AddPart(kind);
    for (int i = 0; i < count; ++i)
        out.AddPoint(swap ? curve.getY(i) : curve.getX(i), swap ? curve.getX(i) : curve.getY(i));
}

// Adds a geometry's points as parts of the object begun last; curves go in as the lines GDAL
// approximates them with.
void AddGeometry(const OGRGeometry &geometry, bool swap, MapObjects &out)
{
    // getLinearGeometry hands over a new geometry, which the unique_ptr frees. Recursing only when
    // the result holds no curves keeps this branch from being entered again for the same shape; a
    // curve that cannot be made linear adds nothing.
    if (geometry.hasCurveGeometry()) {
        const std::unique_ptr<OGRGeometry> linear(geometry.getLinearGeometry());
        if (linear && !linear->hasCurveGeometry())
            AddGeometry(*linear, swap, out);
        return;
    }
    // Flattening drops the Z and M variants of a type, so a 3D polygon takes the same case as a
    // flat one.
    switch (wkbFlatten(geometry.getGeometryType())) {
    case wkbPoint: {
        const auto &point = *geometry.toPoint();
        if (point.IsEmpty())
            return;
        out.AddPart(MapPartKind::Point);
        out.AddPoint(swap ? point.getY() : point.getX(), swap ? point.getX() : point.getY());
        return;
    }
    case wkbLineString:
    case wkbLinearRing:
        AddPoints(*geometry.toSimpleCurve(), MapPartKind::Line, swap, out);
        return;
    case wkbPolygon:
    case wkbTriangle:
        for (const OGRLinearRing *ring : *geometry.toPolygon())
            AddPoints(*ring, MapPartKind::Ring, swap, out);
        return;
    // GDAL does not count these surfaces as geometry collections, so the default branch would pass
    // them over; each face is added as a polygon instead.
    case wkbPolyhedralSurface:
    case wkbTIN:
        for (const OGRPolygon *polygon : *geometry.toPolyhedralSurface())
            AddGeometry(*polygon, swap, out);
        return;
    // Multi-geometries are kinds of collection, so their members are added one after another to
    // the same object: two polygons with one hole each give four Ring parts. A type with no case
    // that is no collection adds nothing.
    default:
        if (OGR_GT_IsSubClassOf(geometry.getGeometryType(), wkbGeometryCollection)) {
            for (const OGRGeometry *member : *geometry.toGeometryCollection())
                AddGeometry(*member, swap, out);
        }
        return;
    }
}

// Authority "EPSG" with code "2180" gives "EPSG:2180". The null check on the name matters, since a
// std::string cannot be built from a null pointer.
std::string CrsLabelOf(const OGRSpatialReference &srs)
{
    const char *authority = srs.GetAuthorityName(nullptr);
    const char *code = srs.GetAuthorityCode(nullptr);
    if (authority && code)
        return std::string(authority) + ":" + code;
    const char *name = srs.GetName();
    return name ? name : "";
}

} // namespace

// What the scanning thread, the reading threads and the MapReader share. Scan appends to spans,
// Read takes stretches of them through Take and appends its objects to ready, and MapReader::Take
// empties ready. The fields declared after lock are touched under it while threads run; fd and
// total are set before the threads start and stay as they are, and the atomics need no lock.
struct MapReader::State
{
    explicit State(const std::string &path)
        : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        struct stat info
        {
        };
        // When the file cannot be opened or measured, total stays 0.
        if (fd.Get() >= 0 && ::fstat(fd.Get(), &info) == 0)
            total = static_cast<std::uint64_t>(info.st_size);
    }

    const FileDescriptor fd;
    std::uint64_t total = 0;
    std::atomic<bool> stop {false};
    std::atomic<std::uint64_t> bytesRead {0};
    std::atomic<unsigned> readersLeft {0};

    mutable std::mutex lock;
    std::condition_variable more; // spans found, or the scan is over
    std::vector<std::pair<std::uint64_t, std::uint64_t>> spans; // of the members found so far
    // Never exceeds spans.size(); spans before it belong to some reader already.
    std::size_t next = 0; // first span not yet taken
    bool scanned = false;
    std::string containerName;
    std::string fileSrs;
    std::string problem;
    MapObjects ready;
    MapCrs crs;
    bool crsKnown = false;

    void Scan();
    void Read();
    bool Take(std::size_t &from, std::size_t &to);
};

void MapReader::State::Scan()
{
    // Each call gets the whole layout so far, so the loop resumes at the first boundary without a
    // span. With the root's content at 100 and boundaries at 500 and 900, the spans are 100-500
    // and 500-900; a complete scan with the root's end at 1200 adds 900-1200. That last span has
    // no boundary of its own, so complete may be passed only once, at the end.
    const auto publish = [this](const DocumentLayout &layout, bool complete) {
        const std::lock_guard guard(lock);
        containerName = layout.containerName;
        const auto &b = layout.boundaries;
        // A member is known once the next one (or the root's end) is.
        for (std::size_t k = spans.size(); k < b.size(); ++k)
            spans.emplace_back(
                k == 0 ? layout.rootContent.offset : b[k - 1].at.offset, b[k].at.offset);
        if (complete) {
            const std::uint64_t begin = b.empty() ? layout.rootContent.offset : b.back().at.offset;
            const std::uint64_t end
                = layout.rootEnd.offset > begin ? layout.rootEnd.offset : layout.size;
            if (end > begin)
                spans.emplace_back(begin, end);
        }
    };
    if (fd.Get() < 0) {
        const std::lock_guard guard(lock);
        problem = std::string("cannot be read: ") + std::strerror(errno);
    } else {
        {
            // The CRS name is stored before the scan publishes any span, so a reader that gets a
            // span also finds fileSrs set. The file is read outside the lock.
            std::string srs = FirstSrsName(fd.Get());
            const std::lock_guard guard(lock);
            fileSrs = std::move(srs);
        }
        // A part size of one byte puts a boundary at the start of every member.
        const DocumentLayout layout
            = ScanDocumentLayout(fd.Get(), 1, [&](const DocumentLayout &so) {
                  publish(so, false);
                  more.notify_all();
                  return !stop;
              });
        // A file that breaks off or turns malformed after its first objects still shows those.
        const bool partial
            = layout.refusal == SplitRefusal::Malformed && !layout.boundaries.empty();
        // A partial layout is published as incomplete: the end of its last member is not known, so
        // that member is left out. A scan that was stopped on request records no problem.
        if (layout.refusal == SplitRefusal::None || partial)
            publish(layout, layout.refusal == SplitRefusal::None);
        else if (layout.refusal != SplitRefusal::Stopped) {
            const std::lock_guard guard(lock);
            problem = "is no feature collection whose objects can be located";
        }
    }
    {
        // Set on failure as well: readers waiting in Take would otherwise never learn that no more
        // spans are coming.
        const std::lock_guard guard(lock);
        scanned = true;
    }
    more.notify_all();
}

bool MapReader::State::Take(std::size_t &from, std::size_t &to)
{
    std::unique_lock guard(lock);
    // The end of the scan does not end the taking: spans still left are handed out first. With 150
    // spans known, successive calls give 0-64, 64-128 and 128-150; with only 10 known, a reader
    // gets those 10 at once rather than waiting for a full 64.
    more.wait(guard, [&] { return stop || next < spans.size() || scanned; });
    if (stop || next >= spans.size())
        return false;
    from = next;
    to = std::min(spans.size(), next + MembersATake);
    next = to;
    return true;
}

void MapReader::State::Read()
{
    // One cache per thread, kept over all its batches, so lookups need no lock.
    CrsCache crsCache;
    std::string bytes;
    std::string container, srsOfFile;
    for (std::size_t from = 0, to = 0; Take(from, to);) {
        MapObjects read;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> taken;
        {
            // The spans are copied, since Scan may append to the vector and move its storage as
            // soon as the lock is released.
            const std::lock_guard guard(lock);
            taken.assign(spans.begin() + static_cast<std::ptrdiff_t>(from),
                spans.begin() + static_cast<std::ptrdiff_t>(to));
            container = containerName;
            srsOfFile = fileSrs;
        }
        std::string crsName;
        for (const auto &[begin, end] : taken) {
            // Stopping drops the batch in hand; its objects never reach ready.
            if (stop)
                return;
            // Counted before the checks below, so members that are skipped still move the progress
            // on.
            bytesRead += end - begin;
            if (end - begin > ObjectBytesLimit
                || !ReadFileRange(fd.Get(), begin, end - begin, bytes))
                continue;
            MemberObject member = ReadMemberObject(bytes, container);
            if (!member.found)
                continue;
            // An object without a geometry is still added, with no parts, so it keeps its place
            // among the objects.
            read.Begin(member.gmlId, member.featureType);
            if (member.geometry) {
                const std::string &srsName = member.srsName.empty() ? srsOfFile : member.srsName;
                crsCache.Find(srsName);
                AddGeometry(*member.geometry, crsCache.Swapped(srsName), read);
                if (crsName.empty())
                    crsName = srsName;
            }
            read.End();
        }
        // Looked up before the lock is taken, so that the other threads need not wait for it.
        const SrsPtr srs = crsCache.Find(crsName);
        const std::lock_guard guard(lock);
        // The first batch to arrive here with a named CRS settles the map's CRS. Batches finish in
        // no fixed order, so this need not be the first one in the file.
        if (!crsKnown && !crsName.empty()) {
            crsKnown = true;
            crs.srsName = crsName;
            crs.swapped = crsCache.Swapped(crsName);
            if (srs) {
                crs.label = CrsLabelOf(*srs);
                crs.geographic = srs->IsGeographic() != 0;
            } else {
                crs.label = crsName;
            }
        }
        ready.Append(std::move(read));
    }
}

MapReader::MapReader(const std::string &path, unsigned threads)
    : FState(std::make_shared<State>(path))
{
    const unsigned readers = std::max(1u, threads);
    // Set before any thread starts, so that Finished cannot report the end too early and no reader
    // counts down from zero. Passing 0 threads still gives one reader besides the scanning thread.
    FState->readersLeft = readers;
    FThreads.emplace_back([state = FState] { state->Scan(); });
    for (unsigned i = 0; i < readers; ++i) {
        FThreads.emplace_back([state = FState] {
            state->Read();
            --state->readersLeft;
        });
    }
}

MapReader::~MapReader()
{
    FState->stop = true;
    FState->more.notify_all();
    // Destroying a jthread joins it, so no thread of this reader runs after this line.
    FThreads.clear();
}

MapObjects MapReader::Take()
{
    const std::lock_guard guard(FState->lock);
    MapObjects taken = std::move(FState->ready);
    // A moved-from object is not promised to be empty, so a fresh one takes its place before
    // readers append again.
    FState->ready = {};
    return taken;
}

bool MapReader::Finished() const
{
    // Each reader appends its last batch before it counts itself out. A caller that sees true here
    // and then calls Take therefore misses nothing.
    return FState->readersLeft == 0;
}

MapCrs MapReader::Crs() const
{
    const std::lock_guard guard(FState->lock);
    return FState->crs;
}

std::string MapReader::Problem() const
{
    const std::lock_guard guard(FState->lock);
    return FState->problem;
}

std::uint64_t MapReader::BytesRead() const
{
    // Counts only the members' spans, not the root's tags, so it can end below BytesTotal.
    return FState->bytesRead;
}

std::uint64_t MapReader::BytesTotal() const
{
    return FState->total;
}
