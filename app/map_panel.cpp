// The map view of the window.
#include "map_panel.h"

#include "current_finding.h"
#include "debug_log.h"
#include "lang.h"
#include "map_reader.h"
#include "map_view.h"
#include "text.h"

#include <QLabel>
#include <QThread>
#include <QVBoxLayout>

// Shows a file's objects on a map while a reader is still gathering them. Load indexes the
// findings by object id and starts the reader and a timer; on each tick Poll takes the next batch,
// marks the objects whose id is in that index and appends them to the view, and after the last
// batch it drops the reader and emits Loaded. Objects are numbered by their place in the view,
// findings by their place in the report, and two maps keyed by id lead from one to the other.
// Clear resets all of this together.
TMapPanel::TMapPanel(QWidget *parent)
    : QWidget(parent)
    , FView(new TMapView(this))
    , FStatus(new QLabel(this))
    , FInfo(new QLabel(this))
    , FPointer(new QLabel(this))
{
    setObjectName("MapPanel1");
    FStatus->setObjectName("MapStatus");
    FInfo->setObjectName("MapInfo");
    FPointer->setObjectName("MapPointer");
    FInfo->setWordWrap(true);
    FInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    column->addWidget(FStatus);
    column->addWidget(FView, 1);
    column->addWidget(FPointer);
    column->addWidget(FInfo);
    FPoll.setInterval(250);
    connect(&FPoll, &QTimer::timeout, this, &TMapPanel::Poll);
    connect(FView, &TMapView::PointerMoved, this, &TMapPanel::ShowPointer);
    connect(FView, &TMapView::ObjectClicked, this, [this](int object) {
        // A click overrides a finding still waiting for its object, or a later batch would move
        // the selection away from what the user chose.
        FPendingFinding = -1;
        ShowObject(object);
        emit FindingsPicked(FindingsOf(object));
    });
}

// Defined here because the header only declares MapReader, and destroying the unique_ptr needs the
// full type.
TMapPanel::~TMapPanel() = default;

// Load starts with this too, so ids and object numbers of one file never mix with those of the
// next. Loaded is not emitted for a reading ended this way.
void TMapPanel::Clear()
{
    FPoll.stop();
    FReader.reset();
    FFindings.reset();
    FFindingsOfId.clear();
    FObjectOfId.clear();
    FCrs = {};
    FFaultyCount = 0;
    FPendingFinding = -1;
    FView->Clear();
    FStatus->clear();
    FInfo->clear();
    FPointer->clear();
}

void TMapPanel::Load(const QString &path, std::shared_ptr<const TReportFindings> findings)
{
    Clear();
    FFindings = std::move(findings);
    if (FFindings) {
        for (std::size_t i = 0; i < FFindings->Count(); ++i) {
            const std::string_view id = FFindings->issues[i].feature;
            // Findings are added in rising order, which gives FindingsOf its report order:
            // findings 0, 4 and 7 on one id are kept as 0, 4, 7. Those of another file are left
            // out, as an equal id here would be a different object.
            if (!id.empty() && !FFindings->InOtherFile(i))
                FFindingsOfId[std::string(id)].push_back(static_cast<int>(i));
        }
    }
    FClock.start();
    // The floor of 1 keeps a count below one from becoming a huge unsigned number.
    FReader = std::make_unique<MapReader>(
        path.toStdString(), static_cast<unsigned>(std::max(1, QThread::idealThreadCount())));
    FStatus->setText(TranslateMsgQ("msgMapReading", "Mapa: wczytywanie obiektów..."));
    FPoll.start();
}

void TMapPanel::Poll()
{
    if (!FReader)
        return;
    // Whatever comes after the reading is over is in the last batch.
    const bool finished = FReader->Finished();
    // Taken after asking whether the reading is over; in the reverse order, objects arriving
    // between the two calls would be lost with the reader.
    MapObjects batch = FReader->Take();
    if (FCrs.srsName.empty())
        FCrs = FReader->Crs();
    FView->SetGeographic(FCrs.geographic);
    std::vector<bool> faulty(batch.Count());
    // Must be read before Append: with 500 objects in the view, item 3 of the batch becomes object
    // 503.
    const auto first = static_cast<int>(FView->Objects().Count());
    for (std::size_t i = 0; i < batch.Count(); ++i) {
        // Only the faulty objects are looked for by their id.
        const auto findings = FFindingsOfId.find(batch.GmlId(i));
        faulty[i] = findings != FFindingsOfId.end();
        if (faulty[i]) {
            ++FFaultyCount;
            // When an id occurs twice the first object keeps the entry, though both are marked and
            // counted as faulty.
            FObjectOfId.try_emplace(findings->first, first + static_cast<int>(i));
        }
    }
    FView->Append(std::move(batch), faulty);
    // A finding chosen before its object was read is shown once it is.
    if (FPendingFinding >= 0 && ObjectOf(FPendingFinding) >= 0)
        ShowFinding(FPendingFinding);
    const std::size_t objects = FView->Objects().Count();
    if (!finished) {
        // The floor of 1 avoids a division by zero when the total is 0. With 50 of 200 bytes read
        // the status shows 25%.
        const std::uint64_t total = std::max<std::uint64_t>(1, FReader->BytesTotal());
        FStatus->setText(QString::fromStdString(text::Format(
            TranslateMsg("msgMapReadingProgress", "Mapa: wczytywanie obiektów... %s%% (%s)"),
            {std::to_string(FReader->BytesRead() * 100 / total), text::GroupedDigits(objects)})));
        return;
    }
    FPoll.stop();
    FPendingFinding = -1;
    // A problem is only logged; the objects read before it stay on the map.
    const std::string problem = FReader->Problem();
    if (!problem.empty())
        DebugLog("map: the file " + problem);
    // Has to come before Loaded is emitted: Empty returns false while a reader exists, and the
    // window asks it in its Loaded handler to decide whether to show the panel.
    FReader.reset();
    FView->Finish();
    DebugLog("map: " + std::to_string(objects) + " objects read in "
        + std::to_string(FClock.elapsed()) + " ms, held in "
        + std::to_string(FView->Objects().MemoryBytes() >> 10) + " KB");
    if (objects == 0) {
        FStatus->setText(
            TranslateMsgQ("msgMapNothing", "Mapa: w tym pliku nie ma obiektów do pokazania."));
    } else {
        FStatus->setText(QString::fromStdString(
            text::Format(TranslateMsg("msgMapCount", "Mapa: obiektów %s, z błędami %s (%s)"),
                {text::GroupedDigits(objects), text::GroupedDigits(FFaultyCount), FCrs.label})));
    }
    emit Loaded();
}

bool TMapPanel::Empty() const
{
    return !FReader && FView->Objects().Empty();
}

// Gives -1 for a bad number as well as for an object not read yet, so during a reading the answer
// for the same finding can change.
int TMapPanel::ObjectOf(int finding) const
{
    if (!FFindings || finding < 0 || static_cast<std::size_t>(finding) >= FFindings->Count())
        return -1;
    // Unlike FFindingsOfId, this map has no transparent hash, so the key must be built as a
    // string.
    const auto at = FObjectOfId.find(
        std::string(FFindings->issues[static_cast<std::size_t>(finding)].feature));
    return at == FObjectOfId.end() || at->first.empty() ? -1 : at->second;
}

std::vector<int> TMapPanel::FindingsOf(int object) const
{
    if (object < 0 || static_cast<std::size_t>(object) >= FView->Objects().Count())
        return {};
    const auto at = FFindingsOfId.find(FView->Objects().GmlId(static_cast<std::size_t>(object)));
    return at == FFindingsOfId.end() ? std::vector<int> {} : at->second;
}

void TMapPanel::Follow(TCurrentFinding &current)
{
    // The panel names itself as the origin of the pick, so the Moved handler below can ignore
    // moves that began with its own click.
    connect(this, &TMapPanel::FindingsPicked, &current,
        [this, &current](const std::vector<int> &findings) { current.Pick(findings, this); });
    connect(&current, &TCurrentFinding::Moved, this,
        [this](int finding, const std::vector<int> &, const QObject *by) {
            // While the panel is hidden a move is not remembered either, so showing the panel
            // later does not catch up with it.
            if (by != this && finding >= 0 && isVisible())
                ShowFinding(finding);
        });
}

bool TMapPanel::ShowFinding(int finding)
{
    const int object = ObjectOf(finding);
    // Waits only for a valid finding while the reading runs; any other call cancels an earlier
    // wait. If 7 is waiting and 3 is already on the map, showing 3 clears the wait, and a later
    // batch does not jump to 7.
    FPendingFinding = object < 0 && FReader && FFindings && finding >= 0
            && static_cast<std::size_t>(finding) < FFindings->Count()
        ? finding
        : -1;
    if (object < 0)
        return false;
    FView->Select(object, true);
    ShowObject(object);
    return true;
}

void TMapPanel::ShowObject(int object)
{
    if (object < 0) {
        FInfo->clear();
        return;
    }
    const auto at = static_cast<std::size_t>(object);
    const std::string id(FView->Objects().GmlId(at));
    const std::string &type = FView->Objects().FeatureType(at);
    const std::vector<int> findings = FindingsOf(object);
    std::string info;
    if (findings.empty()) {
        info = text::Format(TranslateMsg("msgMapObjectValid", "%s (%s): bez błędów"), {id, type});
    } else {
        info = text::Format(TranslateMsg("msgMapObjectFindings", "%s (%s): błędów %s"),
            {id, type, std::to_string(findings.size())});
        // The first few reasons; the list holds them all.
        constexpr std::size_t Shown = 3;
        // Findings count from 0 but are shown from 1: for findings 0, 2, 4, 6 the text lists 1, 3
        // and 5, then an ellipsis. FFindings is set here, since a non-empty list can only come
        // from it.
        for (std::size_t i = 0; i < findings.size() && i < Shown; ++i)
            info.append("\n" + std::to_string(findings[i] + 1) + ". ")
                .append(FFindings->issues[static_cast<std::size_t>(findings[i])].reason);
        if (findings.size() > Shown)
            info += "\n…";
    }
    FInfo->setText(QString::fromStdString(info));
}

void TMapPanel::ShowPointer(QPointF m)
{
    if (FView->Objects().Empty())
        return;
    // In the order the file gives its coordinates, as they are read in it.
    const int decimals = FCrs.geographic ? 7 : 2;
    // With swapped axes a point at x 21, y 52 is shown as 52 21.
    const double first = FCrs.swapped ? m.y() : m.x();
    const double second = FCrs.swapped ? m.x() : m.y();
    FPointer->setText(QStringLiteral("%1: %2 %3")
                          .arg(QString::fromStdString(FCrs.label))
                          .arg(first, 0, 'f', decimals)
                          .arg(second, 0, 'f', decimals));
}

QString TMapPanel::StatusText() const
{
    return FStatus->text();
}

QString TMapPanel::InfoText() const
{
    return FInfo->text();
}
