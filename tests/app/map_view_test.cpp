// The map view: what lies under a click, through its grid and without it, and what it draws.
#include "map_panel.h"
#include "map_view.h"

#include <QColor>
#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

void AddObject(MapObjects &map, const std::string &id, MapPartKind kind,
    const std::vector<std::vector<QPointF>> &parts)
{
    map.Begin(id, "egb:EGB_Obiekt");
    for (const auto &points : parts) {
        map.AddPart(kind);
        for (const QPointF &p : points)
            map.AddPoint(p.x(), p.y());
    }
    map.End();
}

std::vector<QPointF> Square(double x, double y, double side)
{
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}};
}

} // namespace

// Random points, lines and rings, some wide: the grid finds the same object under every
// click as a look at every object does.
TEST(MapView, GridFindsWhatALookAtEveryObjectFinds)
{
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> coordinate(0, 1000);
    std::uniform_real_distribution<double> size(0.5, 40);
    for (int round = 0; round < 5; ++round) {
        MapObjects map;
        for (int i = 0; i < 400; ++i) {
            const QPointF at(coordinate(random), coordinate(random));
            const std::string id = std::to_string(i);
            switch (i % 4) {
            case 0:
                AddObject(map, id, MapPartKind::Point, {{at}});
                break;
            case 1:
                AddObject(map, id, MapPartKind::Line,
                    {{at, at + QPointF(size(random), size(random)),
                        at + QPointF(size(random), 0)}});
                break;
            case 2:
                AddObject(map, id, MapPartKind::Ring, {Square(at.x(), at.y(), size(random))});
                break;
            default:
                // Now and then one across most of the map.
                AddObject(map, id, MapPartKind::Ring,
                    {Square(at.x() / 10, at.y() / 10, i % 40 == 3 ? 800 : size(random))});
            }
        }
        TMapView view(nullptr);
        view.resize(400, 300);
        std::vector<bool> faulty(map.Count());
        for (std::size_t i = 0; i < faulty.size(); i += 7)
            faulty[i] = true;
        view.Append(std::move(map), faulty);
        std::uniform_real_distribution<double> x(-10, 410), y(-10, 310);
        std::vector<QPointF> clicks;
        for (int i = 0; i < 600; ++i)
            clicks.emplace_back(x(random), y(random));
        // Before the reading is over, every object is looked at; after it, the grid.
        std::vector<int> looked;
        for (const QPointF &click : clicks)
            looked.push_back(view.ObjectAt(click));
        view.Finish();
        int hits = 0;
        for (std::size_t i = 0; i < clicks.size(); ++i) {
            EXPECT_EQ(view.ObjectAt(clicks[i]), looked[i]) << "round " << round << " click " << i;
            hits += looked[i] >= 0;
        }
        EXPECT_GT(hits, 100);
    }
}

// A click inside a ring, in its hole, near a point and on nothing.
TEST(MapView, ClickFindsTheSmallestObjectUnderIt)
{
    MapObjects map;
    AddObject(map, "parcel", MapPartKind::Ring, {Square(0, 0, 100), Square(40, 40, 20)});
    AddObject(map, "point", MapPartKind::Point, {{QPointF(10, 10)}});
    AddObject(map, "pipe", MapPartKind::Line, {{QPointF(80, 0), QPointF(80, 100)}});
    TMapView view(nullptr);
    view.resize(220, 220);
    view.Append(std::move(map), {true, false, false});
    view.Finish();
    const auto at = [&](double x, double y) { return view.ObjectAt(view.ToWidget({x, y})); };
    EXPECT_EQ(at(20, 70), 0); // inside the parcel
    EXPECT_EQ(at(50, 50), -1); // in its hole
    EXPECT_EQ(at(10.5, 10.5), 1); // the point, within the parcel
    EXPECT_EQ(at(80.2, 30), 2); // the pipe, across the parcel
    EXPECT_EQ(at(150, 150), -1);
    EXPECT_EQ(at(-100, 50), -1);
}

// Faulty objects are drawn red and the others grey; the selected one is brought into view.
TEST(MapView, FaultyObjectsAreRedAndTheSelectedOneComesIntoView)
{
    MapObjects map;
    AddObject(map, "grey", MapPartKind::Ring, {Square(0, 0, 100)});
    AddObject(map, "red", MapPartKind::Ring, {Square(200, 0, 100)});
    AddObject(map, "far", MapPartKind::Point, {{QPointF(5000, 5000)}});
    TMapView view(nullptr);
    view.resize(300, 200);
    view.Append(std::move(map), {false, true, false});
    view.Finish();
    view.Select(0, true);
    view.Select(-1, false);
    const QImage image = view.grab().toImage();
    const QColor grey = image.pixelColor(view.ToWidget({30, 50}).toPoint());
    const QColor red = image.pixelColor(view.ToWidget({230, 50}).toPoint());
    EXPECT_GT(red.red(), red.green() + 40) << red.name().toStdString();
    EXPECT_LT(std::abs(grey.red() - grey.green()), 10) << grey.name().toStdString();
    EXPECT_LT(grey.lightness(), 240) << grey.name().toStdString();

    // A point far off: in the middle, close enough to tell it from its neighbours.
    view.Select(2, true);
    EXPECT_EQ(view.Selected(), 2);
    const QPointF middle = view.ToWidget({5000, 5000});
    EXPECT_NEAR(middle.x(), 150, 1);
    EXPECT_NEAR(middle.y(), 100, 1);
    EXPECT_LE(view.Scale(), 0.05);
    const TMapView::TScaleBar bar = view.ScaleBar();
    EXPECT_GT(bar.pixels, 40);
    EXPECT_LE(bar.pixels, 100);
    EXPECT_TRUE(bar.text.endsWith(" m")) << bar.text.toStdString();
}

// Zoomed out, a point keeps a mark of a few pixels that can be seen and clicked; another
// object smaller than a pixel is one pixel.
TEST(MapView, PointsKeepTheirMarkAtEveryScale)
{
    MapObjects map;
    AddObject(map, "parcel", MapPartKind::Ring, {Square(0, 0, 1000)});
    AddObject(map, "point", MapPartKind::Point, {{QPointF(500, 500)}});
    AddObject(map, "speck", MapPartKind::Ring, {Square(200, 200, 0.01)});
    TMapView view(nullptr);
    view.resize(300, 200);
    view.Append(std::move(map), {false, true, true});
    view.Finish();
    ASSERT_GT(view.Scale(), 1.0); // a metre is less than a pixel
    const QImage image = view.grab().toImage();
    const auto redAround = [&](QPointF mapPoint) {
        const QPoint at = view.ToWidget(mapPoint).toPoint();
        int red = 0;
        for (int dy = -4; dy <= 4; ++dy) {
            for (int dx = -4; dx <= 4; ++dx) {
                const QColor c = image.pixelColor(at + QPoint(dx, dy));
                red += c.red() > c.green() + 40;
            }
        }
        return red;
    };
    // The speck's pixel, drawn with a pen of its own width, covers at most four.
    EXPECT_GE(redAround({500, 500}), 12);
    EXPECT_GE(redAround({200, 200}), 1);
    EXPECT_LE(redAround({200, 200}), 4);
    EXPECT_EQ(view.ObjectAt(view.ToWidget({500, 500}) + QPointF(1.5, 1.5)), 1);
}

// A finding chosen while the map is still being read is shown once its object is read; one
// whose object never comes leaves the map as the reading left it.
TEST(MapPanel, FindingChosenWhileReadingIsShownOnceItsObjectIs)
{
    auto findings = std::make_shared<TReportFindings>();
    for (const char *id : {"PL.PZGIK.1465.PG2", "PL.PZGIK.1465.PG9"}) {
        ValidationIssue issue;
        issue.feature = id;
        findings->issues.Add(issue);
    }
    findings->lines.resize(2);
    TMapPanel panel(nullptr);
    panel.resize(400, 300);
    const auto read = [&](int finding) {
        QEventLoop loop;
        QObject::connect(&panel, &TMapPanel::Loaded, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        panel.Load(QString(BRIMWICK_TEST_SAMPLES) + "egib-2021-errors.gml", findings);
        // Nothing is on the map before the panel first takes what was read.
        EXPECT_FALSE(panel.ShowFinding(finding));
        loop.exec();
        EXPECT_FALSE(panel.Loading());
    };
    read(0);
    ASSERT_EQ(panel.View()->Objects().Count(), 2u);
    const int object = panel.ObjectOf(0);
    ASSERT_GE(object, 0);
    EXPECT_EQ(panel.View()->Selected(), object);
    EXPECT_TRUE(panel.InfoText().contains("PL.PZGIK.1465.PG2")) << panel.InfoText().toStdString();

    read(1);
    EXPECT_EQ(panel.ObjectOf(1), -1);
    EXPECT_EQ(panel.View()->Selected(), -1);
}
