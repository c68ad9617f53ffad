// The map of a file's objects.
#include "map_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Pixels a click may miss an object by.
constexpr double ClickTolerance = 4;
// Cells an object's box may cover before it is looked at for every click instead.
constexpr std::size_t MostCellsAnObject = 64;

const QColor Ground(250, 250, 247);
const QColor GreyLine(125, 125, 125);
// The fourth number is the opacity out of 255, so objects lying under a filled one still show
// through.
const QColor GreyFill(205, 205, 205, 140);
const QColor RedLine(215, 0, 0);
const QColor RedFill(255, 40, 40, 90);
const QColor SelectedLine(0, 90, 255);

// Projects p onto the line through a and b and clamps the foot to the segment. With a (0, 0), b
// (10, 0) and p (13, 4), t is 130 / 100, clamped to 1, so the nearest point is b and the distance
// 5. A segment of no length gives t = 0, the distance to a, instead of a division by zero.
double SegmentDistance(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double length = QPointF::dotProduct(ab, ab);
    double t = length > 0 ? QPointF::dotProduct(p - a, ab) / length : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

} // namespace

TMapView::TMapView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("MapView");
    // Without tracking, move events come only while a button is held, and PointerMoved would fall
    // silent between drags.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(120, 120);
    setCursor(Qt::CrossCursor);
}

// Centre, scale and the geographic flag stay as they are; with FUserMoved off, the next Append
// that brings an extent fits the view again. The selection has to go with the data, since it is an
// index into it.
void TMapView::Clear()
{
    FData = {};
    FFaulty.clear();
    FExtent = {};
    FSelected = -1;
    FFinished = false;
    FUserMoved = false;
    FGridSize = 0;
    FCellStart.clear();
    FCellObjects.clear();
    FWideObjects.clear();
    Invalidate();
    update();
}

void TMapView::Append(MapObjects &&objects, const std::vector<bool> &faulty)
{
    // Boxes and count are read before the objects are moved into FData below. FFaulty gets one
    // entry for each object even when faulty is shorter, the absent flags counting as not faulty,
    // because Draw indexes it by object number.
    for (std::size_t i = 0; i < objects.Count(); ++i) {
        FExtent.Add(objects.Box(i));
        FFaulty.push_back(i < faulty.size() && faulty[i]);
    }
    FData.Append(std::move(objects));
    if (!FUserMoved) {
        // Until the user moves the view, it shows all that has come; a view that hardly
        // changes keeps its picture and draws the new objects onto it.
        const QPointF centre = FCentre;
        const double scale = FScale;
        const bool drawn = FCacheValid;
        ShowAll();
        // ShowAll has just set a new fit and dropped the picture. If the scale changed by at most
        // 2 % and the centre by at most 4 pixels, the old view and the old validity are put back:
        // going from 10 to 10.1 units a pixel keeps the picture, going to 11 does not. paintEvent
        // then adds only the new objects.
        if (std::abs(scale - FScale) <= 0.02 * FScale
            && std::hypot(centre.x() - FCentre.x(), centre.y() - FCentre.y()) <= 4 * FScale) {
            FCentre = centre;
            FScale = scale;
            FCacheValid = drawn;
        }
    }
    update();
}

void TMapView::Finish()
{
    FFinished = true;
    FData.ShrinkToFit();
    FFaulty.shrink_to_fit();
    // Built from the final extent and object numbers; until then ObjectAt goes through all the
    // objects.
    BuildIndex();
    // Drawn once more so that the faulty objects lie on top of all the others.
    Invalidate();
    update();
}

void TMapView::Invalidate()
{
    FCacheValid = false;
}

// Leaves centre and scale alone while there is no extent or no room. Otherwise the larger of the
// two scales wins, so that both directions fit: 1000 by 200 units in a widget of 520 by 420 pixels
// need 2 and 0.5 units a pixel, and 2 is taken. The 20 pixels taken off leave a margin of 10 on
// each side.
void TMapView::ShowAll()
{
    if (FExtent.Empty() || width() <= 0 || height() <= 0)
        return;
    FCentre = QPointF((FExtent.minX + FExtent.maxX) / 2, (FExtent.minY + FExtent.maxY) / 2);
    const double w = std::max(1, width() - 20), h = std::max(1, height() - 20);
    FScale = std::max((FExtent.maxX - FExtent.minX) / w, (FExtent.maxY - FExtent.minY) / h);
    // An extent of a single point gives a scale of 0, by which ToWidget would divide. Written as a
    // negation, the test catches NaN too.
    if (!(FScale > 0))
        FScale = FGeographic ? 1e-5 : 1;
    Invalidate();
}

// The middle of the widget is FCentre. Widget y grows downwards and map y upwards, hence the
// minus; ToWidget is the exact inverse, and the two must change together.
QPointF TMapView::ToMap(QPointF p) const
{
    return {FCentre.x() + (p.x() - width() / 2.0) * FScale,
        FCentre.y() - (p.y() - height() / 2.0) * FScale};
}

QPointF TMapView::ToWidget(QPointF m) const
{
    return {width() / 2.0 + (m.x() - FCentre.x()) / FScale,
        height() / 2.0 - (m.y() - FCentre.y()) / FScale};
}

TMapView::TScaleBar TMapView::ScaleBar() const
{
    // The longest round length (1, 2 or 5 times a power of ten) within about 100 pixels.
    const double most = 100 * FScale;
    // A bar of no pixels is returned here, which paintEvent takes as nothing to draw; the
    // logarithm below needs a positive, finite number.
    if (!(most > 0) || !std::isfinite(most))
        return {};
    const double power = std::pow(10.0, std::floor(std::log10(most)));
    double length = power;
    // At 3 units a pixel, most is 300 and power 100: 200 fits, 500 does not, so the bar stands for
    // 200 units and is about 67 pixels long.
    for (const double step : {2.0, 5.0}) {
        if (step * power <= most)
            length = step * power;
    }
    QString text;
    if (FGeographic)
        text = QString::number(length, 'g', 6) + QChar(0x00B0);
    else if (length >= 1000)
        text = QString::number(length / 1000, 'g', 6) + " km";
    else
        text = QString::number(length, 'g', 6) + " m";
    return {length / FScale, text};
}

void TMapView::DrawObject(QPainter &painter, std::size_t index) const
{
    const MapBox box = FData.Box(index);
    const std::size_t parts = FData.PartCount(index);
    // As y is turned over, low is the bottom left corner on the widget and has the larger y; the
    // height in pixels is therefore low.y() - high.y().
    const QPointF low = ToWidget({box.minX, box.minY});
    const QPointF high = ToWidget({box.maxX, box.maxY});
    // Smaller than a pixel: a pixel; but a point keeps its mark at every scale, or it could
    // neither be seen nor clicked.
    if (high.x() - low.x() < 1 && low.y() - high.y() < 1) {
        const QPointF centre((low.x() + high.x()) / 2, (low.y() + high.y()) / 2);
        bool point = false;
        for (std::size_t p = 0; p < parts && !point; ++p)
            point = FData.Part(index, p).kind == MapPartKind::Point;
        if (point)
            painter.drawRect(QRectF(centre - QPointF(2, 2), QSizeF(4, 4)));
        else
            painter.drawPoint(centre);
        return;
    }
    // All rings of the object go into one path, drawn once after the loop. With the odd-even rule
    // a ring inside another is left unfilled as a hole; drawn one by one, the holes would be
    // filled.
    QPainterPath rings;
    rings.setFillRule(Qt::OddEvenFill);
    QPolygonF points;
    for (std::size_t p = 0; p < parts; ++p) {
        const MapPart part = FData.Part(index, p);
        points.clear();
        // Far off any view, so that the first point of each part is kept.
        QPointF last(-1e9, -1e9);
        // The last point is kept however near it is to the one before, so that a line ends where
        // its data ends.
        for (std::uint32_t i = 0; i < part.pointCount; ++i) {
            double x = 0, y = 0;
            FData.Point(index, part, i, x, y);
            const QPointF point = ToWidget({x, y});
            // Points closer than a pixel to the last one kept add nothing that shows.
            if (i + 1 < part.pointCount && std::abs(point.x() - last.x()) < 0.7
                && std::abs(point.y() - last.y()) < 0.7)
                continue;
            points << point;
            last = point;
        }
        switch (part.kind) {
        case MapPartKind::Point:
            painter.drawRect(QRectF(points.front() - QPointF(2, 2), QSizeF(4, 4)));
            break;
        case MapPartKind::Line:
            painter.drawPolyline(points);
            break;
        case MapPartKind::Ring:
            rings.addPolygon(points);
            rings.closeSubpath();
            break;
        }
    }
    if (!rings.isEmpty())
        painter.drawPath(rings);
}

// Goes over the range twice, grey first and then red, so that within one call faulty objects lie
// over the others. Across calls this does not hold: a later batch's grey may cover red drawn
// earlier, until Render draws everything in one call.
void TMapView::Draw(QImage &image, std::size_t from, std::size_t to, bool faultyOnly) const
{
    QPainter painter(&image);
    // The bottom left corner of the widget gives the least x and y of the map, the top right
    // corner the greatest.
    const MapBox view {ToMap({0, double(height())}).x(), ToMap({0, double(height())}).y(),
        ToMap({double(width()), 0}).x(), ToMap({double(width()), 0}).y()};
    for (const bool red : {false, true}) {
        if (faultyOnly && !red)
            continue;
        painter.setPen(QPen(red ? RedLine : GreyLine, red ? 1.5 : 1));
        painter.setBrush(red ? RedFill : GreyFill);
        for (std::size_t i = from; i < to; ++i) {
            // Objects whose box misses the view are skipped before any of their points are read.
            if ((FFaulty[i] != 0) == red && FData.Box(i).Intersects(view))
                DrawObject(painter, i);
        }
    }
}

// Draws all objects for the present view and notes the centre, scale and count it was drawn for;
// paintEvent compares these to tell whether the picture can be reused, added to or only shifted.
void TMapView::Render()
{
    FCache = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    FCache.fill(Ground);
    Draw(FCache, 0, FData.Count(), false);
    FCacheCentre = FCentre;
    FCacheScale = FScale;
    FCacheDrawn = FData.Count();
    FCacheValid = true;
}

void TMapView::paintEvent(QPaintEvent *)
{
    // Three cases: a picture that no longer fits is drawn anew; one at the same centre gets just
    // the objects added since; otherwise it is used as it is. Nothing is added during a drag,
    // because Draw places objects by FCentre, which has then left the centre of the picture.
    if (!FCacheValid || FCache.size() != size() || FCacheScale != FScale)
        Render();
    else if (!FDragging && FCacheCentre == FCentre && FCacheDrawn < FData.Count()) {
        Draw(FCache, FCacheDrawn, FData.Count(), false);
        FCacheDrawn = FData.Count();
    }
    QPainter painter(this);
    // A shifted picture leaves strips of the widget bare; they get the ground colour.
    painter.fillRect(rect(), Ground);
    // While the map is dragged its picture moves with it; it is drawn anew when let go.
    painter.drawImage(QPointF((FCacheCentre.x() - FCentre.x()) / FScale,
                          -(FCacheCentre.y() - FCentre.y()) / FScale),
        FCache);
    // The selection is drawn on the widget and not into FCache, so that changing it takes a
    // repaint and no new rendering.
    if (FSelected >= 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(SelectedLine, 3));
        painter.setBrush(Qt::NoBrush);
        DrawObject(painter, static_cast<std::size_t>(FSelected));
        const MapBox box = FData.Box(static_cast<std::size_t>(FSelected));
        if (!box.Empty()) {
            const QPointF low = ToWidget({box.minX, box.minY}),
                          high = ToWidget({box.maxX, box.maxY});
            painter.setPen(QPen(SelectedLine, 1, Qt::DashLine));
            // high has the smaller widget y, so the top left corner is made of low.x() and
            // high.y().
            painter.drawRect(QRectF(QPointF(low.x(), high.y()), QPointF(high.x(), low.y()))
                                 .adjusted(-6, -6, 6, 6));
        }
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    const TScaleBar bar = ScaleBar();
    if (bar.pixels > 0) {
        const QPointF left(12, height() - 14), right(12 + bar.pixels, height() - 14);
        painter.setPen(QPen(Qt::black, 2));
        painter.drawLine(left, right);
        painter.drawLine(left, left - QPointF(0, 5));
        painter.drawLine(right, right - QPointF(0, 5));
        painter.drawText(QPointF(left.x(), left.y() - 8), bar.text);
    }
}

// A view the user has set keeps its centre and scale; otherwise the whole extent is fitted to the
// new size.
void TMapView::resizeEvent(QResizeEvent *)
{
    if (!FUserMoved)
        ShowAll();
    Invalidate();
}

// Lays the lists of all cells end to end in FCellObjects, with FCellStart telling where each
// begins; the list of cell c runs from FCellStart[c] up to FCellStart[c + 1]. Objects with an
// empty box get into no list, which loses nothing, as Hits refuses them.
void TMapView::BuildIndex()
{
    FCellStart.clear();
    FCellObjects.clear();
    FWideObjects.clear();
    const std::size_t count = FData.Count();
    if (FExtent.Empty() || count == 0) {
        FGridSize = 0;
        return;
    }
    // About two objects a cell if they were spread evenly: 200 objects give a grid of 10 by 10.
    // The side is kept between 1 and 1024.
    FGridSize = std::clamp(static_cast<int>(std::sqrt(count / 2.0)), 1, 1024);
    // The lower bound keeps the divisions below from dividing by zero when the extent has no width
    // or height.
    const double cellW = std::max((FExtent.maxX - FExtent.minX) / FGridSize, 1e-12);
    const double cellH = std::max((FExtent.maxY - FExtent.minY) / FGridSize, 1e-12);
    // A box edge at the extent's maximum computes to FGridSize, one past the last cell; the clamp
    // brings it back into the grid.
    const auto cellX = [&](double x) {
        return std::clamp(static_cast<int>((x - FExtent.minX) / cellW), 0, FGridSize - 1);
    };
    const auto cellY = [&](double y) {
        return std::clamp(static_cast<int>((y - FExtent.minY) / cellH), 0, FGridSize - 1);
    };
    const std::size_t cells = std::size_t(FGridSize) * std::size_t(FGridSize);
    std::vector<std::uint32_t> counts(cells + 1, 0);
    // Twice over the objects: count each cell's, then place them.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < count; ++i) {
            const MapBox box = FData.Box(i);
            if (box.Empty())
                continue;
            const int x0 = cellX(box.minX), x1 = cellX(box.maxX);
            const int y0 = cellY(box.minY), y1 = cellY(box.maxY);
            // A box over 8 by 8 cells is still listed in each of the 64; one over 9 by 8 goes to
            // FWideObjects, once, in the first pass.
            if (std::size_t(x1 - x0 + 1) * std::size_t(y1 - y0 + 1) > MostCellsAnObject) {
                if (pass == 0)
                    FWideObjects.push_back(static_cast<std::uint32_t>(i));
                continue;
            }
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const std::size_t cell
                        = std::size_t(y) * std::size_t(FGridSize) + std::size_t(x);
                    // The first pass counts one place further on, so that the sums below turn
                    // counts into starts: cells with 2, 0 and 3 objects give 0, 2, 2, 5. The
                    // second pass uses each start as a write position and moves it on.
                    if (pass == 0)
                        ++counts[cell + 1];
                    else
                        FCellObjects[counts[cell]++] = static_cast<std::uint32_t>(i);
                }
        }
        if (pass == 0) {
            for (std::size_t cell = 0; cell < cells; ++cell)
                counts[cell + 1] += counts[cell];
            // Copied before the second pass, which advances counts and so spoils them as starts.
            FCellStart = counts;
            FCellObjects.resize(counts[cells]);
        }
    }
}

// A hit is a point part or a segment within the tolerance, or a position inside the rings. The
// box, widened by the tolerance, is tried first, to spare reading the points of objects far away.
bool TMapView::Hits(std::size_t index, QPointF m, double tolerance) const
{
    const MapBox box = FData.Box(index);
    if (box.Empty() || m.x() < box.minX - tolerance || m.x() > box.maxX + tolerance
        || m.y() < box.minY - tolerance || m.y() > box.maxY + tolerance)
        return false;
    // One flag for all rings of the object: inside a hole the ray crosses the outer ring and the
    // hole's ring an odd number of times each, and the flag ends up false.
    bool inside = false;
    const std::size_t parts = FData.PartCount(index);
    for (std::size_t p = 0; p < parts; ++p) {
        const MapPart part = FData.Part(index, p);
        const auto point = [&](std::uint32_t i) {
            double x = 0, y = 0;
            FData.Point(index, part, i, x, y);
            return QPointF(x, y);
        };
        if (part.kind == MapPartKind::Point) {
            if (std::hypot(point(0).x() - m.x(), point(0).y() - m.y()) <= tolerance)
                return true;
            continue;
        }
        for (std::uint32_t i = 0; i + 1 < part.pointCount; ++i) {
            // For the ray test below, one end must be above m and the other not. A corner exactly
            // at the ray's height is thus not counted twice when the ring passes through it, and
            // level segments, which would divide by zero, drop out.
            const QPointF a = point(i), b = point(i + 1);
            if (SegmentDistance(m, a, b) <= tolerance)
                return true;
            // Crossings of a ray to the right, for the rings: odd is inside.
            if (part.kind == MapPartKind::Ring && ((a.y() > m.y()) != (b.y() > m.y()))
                && m.x() < a.x() + (m.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y()))
                inside = !inside;
        }
    }
    return inside;
}

int TMapView::ObjectAt(QPointF widgetPoint) const
{
    const QPointF m = ToMap(widgetPoint);
    // The tolerance is in pixels; times the scale it becomes map units, so the reach on the screen
    // is the same at every zoom.
    const double tolerance = ClickTolerance * FScale;
    int best = -1;
    double bestArea = 0, bestDistance = 0;
    const auto consider = [&](std::size_t i) {
        if (!Hits(i, m, tolerance))
            return;
        const MapBox box = FData.Box(i);
        const double area = (box.maxX - box.minX) * (box.maxY - box.minY);
        const double distance
            = std::hypot((box.minX + box.maxX) / 2 - m.x(), (box.minY + box.maxY) / 2 - m.y());
        // The smallest object under the click is the one the user aims at; of equal ones
        // (points), the nearest, and then the first.
        if (best < 0 || area < bestArea || (area == bestArea && distance < bestDistance)) {
            best = static_cast<int>(i);
            bestArea = area;
            bestDistance = distance;
        }
    };
    // No grid yet, as while objects are still coming: every object is tried.
    if (FGridSize == 0 || FCellStart.empty()) {
        for (std::size_t i = 0; i < FData.Count(); ++i)
            consider(i);
        return best;
    }
    // These sizes and the clamp must match those in BuildIndex, or the search would look in cells
    // other than those the objects were put in.
    const double cellW = std::max((FExtent.maxX - FExtent.minX) / FGridSize, 1e-12);
    const double cellH = std::max((FExtent.maxY - FExtent.minY) / FGridSize, 1e-12);
    const auto cell = [&](double value, double low, double size) {
        return std::clamp(static_cast<int>((value - low) / size), 0, FGridSize - 1);
    };
    if (m.x() < FExtent.minX - tolerance || m.x() > FExtent.maxX + tolerance
        || m.y() < FExtent.minY - tolerance || m.y() > FExtent.maxY + tolerance)
        return -1;
    // The tolerance may reach over a cell's edge, so every cell it touches is searched. An object
    // listed in several of them is considered more than once, which changes nothing: it does not
    // beat itself.
    const int x0 = cell(m.x() - tolerance, FExtent.minX, cellW);
    const int x1 = cell(m.x() + tolerance, FExtent.minX, cellW);
    const int y0 = cell(m.y() - tolerance, FExtent.minY, cellH);
    const int y1 = cell(m.y() + tolerance, FExtent.minY, cellH);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const std::size_t c = std::size_t(y) * std::size_t(FGridSize) + std::size_t(x);
            for (std::uint32_t k = FCellStart[c]; k < FCellStart[c + 1]; ++k)
                consider(FCellObjects[k]);
        }
    // Wide objects are in no cell and have to be tried on their own.
    for (const std::uint32_t i : FWideObjects)
        consider(i);
    return best;
}

void TMapView::Select(int object, bool centre)
{
    // A number outside the data clears the selection, so that FSelected is -1 or an index that was
    // valid when set.
    FSelected = object >= 0 && static_cast<std::size_t>(object) < FData.Count() ? object : -1;
    if (FSelected >= 0 && centre) {
        const MapBox box = FData.Box(static_cast<std::size_t>(FSelected));
        if (!box.Empty()) {
            FCentre = QPointF((box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2);
            // With a side of 20, a view of 400 pixels and a scale of 10, the object takes 2
            // pixels; the scale becomes 20 * 4 / 400 = 0.2 and the object 100 pixels. A side of
            // 6000 would take 600 pixels; the scale becomes 18 and it takes about 333. Between the
            // two limits only the centre moves.
            const double side = std::max(box.maxX - box.minX, box.maxY - box.minY);
            const double view = std::max(1, std::min(width(), height()));
            // Too small to make out: closer, till it takes a quarter of the view (a point, a
            // few metres around it); too large to see whole: farther.
            if (side / FScale < 8)
                FScale = std::max(side * 4 / view, FGeographic ? 2e-7 : 0.02);
            else if (side / FScale > view)
                FScale = side * 1.2 / view;
            // Keeps a later Append from fitting the whole extent again and losing the selected
            // object from view.
            FUserMoved = true;
            Invalidate();
        }
    }
    update();
}

// Keeps the map point under p where it is: m is taken at the old scale, then the centre is solved
// from ToMap at the new one. With the middle at x = 200, centre 0, scale 1 and p at 300, m is 100;
// a factor of 0.5 puts the centre at 50, and 50 + 100 * 0.5 is 100 again.
void TMapView::ZoomAt(QPointF p, double factor)
{
    const QPointF m = ToMap(p);
    FScale = std::clamp(FScale * factor, 1e-9, 1e9);
    FCentre = QPointF(
        m.x() - (p.x() - width() / 2.0) * FScale, m.y() + (p.y() - height() / 2.0) * FScale);
    FUserMoved = true;
    Invalidate();
    update();
}

void TMapView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    FDragging = true;
    FDragFrom = FPressAt = event->position();
    FDragCentre = FCentre;
}

void TMapView::mouseMoveEvent(QMouseEvent *event)
{
    emit PointerMoved(ToMap(event->position()));
    if (!FDragging)
        return;
    // Measured from where the button went down, not from the previous event, so that rounding does
    // not add up over a long drag.
    const QPointF moved = event->position() - FDragFrom;
    FCentre = QPointF(FDragCentre.x() - moved.x() * FScale, FDragCentre.y() + moved.y() * FScale);
    update();
}

void TMapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!FDragging || event->button() != Qt::LeftButton)
        return;
    FDragging = false;
    const QPointF moved = event->position() - FPressAt;
    // Less than 4 pixels across and down together is a click: 2 and 1 are, 3 and 1 are a drag.
    if (std::abs(moved.x()) + std::abs(moved.y()) < 4) {
        // Undoes the small shift before ObjectAt, which converts the position by FCentre; the
        // picture, drawn for the old centre, fits again as well.
        FCentre = FDragCentre;
        const int object = ObjectAt(event->position());
        Select(object, false);
        // Sent with -1 too, when the click hit nothing.
        emit ObjectClicked(object);
        return;
    }
    FUserMoved = true;
    Invalidate();
    update();
}

void TMapView::wheelEvent(QWheelEvent *event)
{
    // A usual wheel notch is 120; each one turned away from the user multiplies the scale by 0.8,
    // two by 0.64. Finer devices give fractions of a step, and purely sideways scrolling gives 0
    // and is left alone.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        ZoomAt(event->position(), std::pow(0.8, steps));
}

void TMapView::keyPressEvent(QKeyEvent *event)
{
    const QPointF middle(width() / 2.0, height() / 2.0);
    // An arrow key moves the view by a quarter of its width or height, at any scale.
    const double stepX = width() / 4.0 * FScale, stepY = height() / 4.0 * FScale;
    switch (event->key()) {
    case Qt::Key_Left:
        FCentre.rx() -= stepX;
        break;
    case Qt::Key_Right:
        FCentre.rx() += stepX;
        break;
    case Qt::Key_Up:
        FCentre.ry() += stepY;
        break;
    case Qt::Key_Down:
        FCentre.ry() -= stepY;
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        ZoomAt(middle, 0.5);
        return;
    case Qt::Key_Minus:
        ZoomAt(middle, 2);
        return;
    case Qt::Key_Home:
    case Qt::Key_0:
        // Gives the view back to Append and resizeEvent, which fit the extent again from now on.
        FUserMoved = false;
        ShowAll();
        update();
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    FUserMoved = true;
    Invalidate();
    update();
}
