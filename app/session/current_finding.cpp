// The finding the window's views stand at.
#include "current_finding.h"

// Holds the index of the current finding and announces moves by signal, so that views can keep in
// step without knowing each other. Indexes are checked against the list given last, so moves made
// before SetFindings are dropped.
TCurrentFinding::TCurrentFinding(QObject *parent)
    : QObject(parent)
{
}

void TCurrentFinding::SetFindings(std::shared_ptr<const TReportFindings> findings)
{
    // An index into the old list means nothing in the new one; no signal tells of this reset.
    FFindings = std::move(findings);
    FFinding = -1;
}

bool TCurrentFinding::Holds(int finding) const
{
    return FFindings && finding >= 0 && static_cast<std::size_t>(finding) < FFindings->Count();
}

void TCurrentFinding::MoveTo(int finding, const QObject *by)
{
    if (!Holds(finding))
        return;
    FFinding = finding;
    emit Moved(finding, {finding}, by);
}

void TCurrentFinding::Pick(const std::vector<int> &findings, const QObject *by)
{
    if (!FFindings)
        return;
    // One index out of range rejects the whole choice.
    for (const int finding : findings) {
        if (!Holds(finding))
            return;
    }
    FFinding = findings.empty() ? -1 : findings.front();
    emit Moved(FFinding, findings, by);
}

void TCurrentFinding::Open(int finding, const QObject *by)
{
    if (!Holds(finding))
        return;
    MoveTo(finding, by);
    emit OpenRequested(finding);
}

std::optional<int> TCurrentFinding::Neighbour(int from, int delta) const
{
    return FOrder ? FOrder(from, delta) : std::nullopt;
}
