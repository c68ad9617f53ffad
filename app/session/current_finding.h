// The finding the window's views stand at, held apart from them: the report, the error list,
// the map and the source window each follow it and each can move it.
#pragma once

#include "report_findings.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TCurrentFinding : public QObject
{
    Q_OBJECT

public:
    // Where the finding delta places on from another one stands in the order the user sees,
    // nothing when that order offers none.
    using TOrder = std::function<std::optional<int>(int from, int delta)>;

    explicit TCurrentFinding(QObject *parent = nullptr);

    // The findings of the report on screen (none: null), with no finding current.
    void SetFindings(std::shared_ptr<const TReportFindings> findings);
    const std::shared_ptr<const TReportFindings> &Findings() const { return FFindings; }
    // The current finding, -1 for none.
    int Finding() const { return FFinding; }

    // A view moved to a finding; the others follow, by (the view that moved) does not.
    void MoveTo(int finding, const QObject *by);
    // A view chose several findings at once, the first of them current; none leaves no
    // finding current.
    void Pick(const std::vector<int> &findings, const QObject *by);
    // A view asks for a finding's place in the file: it becomes current, then its source is
    // shown.
    void Open(int finding, const QObject *by);

    // The order that stepping follows (the error list's, as it is sorted and filtered).
    void SetOrder(TOrder order) { FOrder = std::move(order); }
    std::optional<int> Neighbour(int from, int delta) const;

signals:
    // The current finding (-1 for none), the findings chosen with it (itself alone but when
    // several were picked) and the view that moved it.
    void Moved(int finding, const std::vector<int> &picked, const QObject *by);
    // The finding whose source is asked for, current by now.
    void OpenRequested(int finding);

private:
    bool Holds(int finding) const;

    std::shared_ptr<const TReportFindings> FFindings;
    int FFinding = -1;
    TOrder FOrder;
};
