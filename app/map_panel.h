// The map view of the window: the validated file's objects, read off the window's thread while
// the user works with the report, drawn with the faulty ones in red; what lies under the
// pointer, and what the object clicked is and holds.
#pragma once

#include "map_objects.h"
#include "report_findings.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class MapReader;
class QLabel;
class TCurrentFinding;
class TMapView;

class TMapPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TMapPanel(QWidget *parent);
    ~TMapPanel() override;

    // Reads the file's objects and draws them; those that the findings name by their gml:id
    // are the faulty ones.
    void Load(const QString &path, std::shared_ptr<const TReportFindings> findings);
    // Stops a reading and empties the map.
    void Clear();
    bool Loading() const { return FReader != nullptr; }
    // The file holds no objects that the map can show (known once the reading is over).
    bool Empty() const;

    // Selects the object of a finding and brings it into view; false when it is not on the map.
    // While the map is read, a finding whose object is not read yet is shown once it is.
    bool ShowFinding(int finding);
    // The object that holds a finding, -1 when none on the map does.
    int ObjectOf(int finding) const;
    // The findings of an object, in the report's order.
    std::vector<int> FindingsOf(int object) const;
    // Brings the current finding's object into view while the map is shown, and picks the
    // findings of an object the user clicks.
    void Follow(TCurrentFinding &current);

    TMapView *View() const { return FView; }
    QString StatusText() const;
    QString InfoText() const;

signals:
    // The user clicked an object: its findings in the report's order, none for a valid object
    // or a click beside every object.
    void FindingsPicked(const std::vector<int> &findings);
    // The reading is over.
    void Loaded();

private:
    void Poll();
    void ShowObject(int object);
    void ShowPointer(QPointF mapPoint);

    std::unique_ptr<MapReader> FReader;
    std::shared_ptr<const TReportFindings> FFindings;
    // Looked up by the ids the map keeps, without a copy of each.
    struct TIdHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view id) const
        {
            return std::hash<std::string_view> {}(id);
        }
    };
    using TIdMap = std::unordered_map<std::string, std::vector<int>, TIdHash, std::equal_to<>>;
    TIdMap FFindingsOfId;
    // Of the faulty objects only.
    std::unordered_map<std::string, int> FObjectOfId;
    MapCrs FCrs;
    std::size_t FFaultyCount = 0;
    int FPendingFinding = -1; // chosen while its object was not read yet
    TMapView *FView;
    QLabel *FStatus;
    QLabel *FInfo;
    QLabel *FPointer;
    QTimer FPoll;
    QElapsedTimer FClock;
};
