// The findings of the report as a table for the error list.
#include "finding_model.h"

#include "lang.h"
#include "text.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace {

// Group rows carry 0; a finding's row carries its group's index + 1.
constexpr quintptr TopLevel = 0;

// Gives "c" for "a/b/c" and the whole path when it has no slash. The result is a view into path
// and lives no longer than its text.
std::string_view LastStep(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The element's cell: the last step of the element path, and the attribute the finding names.
std::string ElementText(const TKeptFinding &issue)
{
    // With the path "a/b" and the attribute "id" the cell reads "b/@id"; without an attribute it
    // is just "b".
    std::string element(LastStep(issue.path));
    if (!issue.attribute.empty())
        element.append("/@").append(issue.attribute);
    return element;
}

// A view need not end in a zero byte, so the length is always passed.
QString Utf8Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Whether haystack holds needle (ASCII, lower case) in any ASCII letter case, a line break
// of the haystack standing for the space it is shown as.
bool ContainsAscii(std::string_view haystack, std::string_view needle)
{
    if (needle.size() > haystack.size())
        return false;
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c == '\n' ? ' ' : c;
    };
    const auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
        [&](char a, char b) { return lower(a) == b; });
    return it != haystack.end();
}

// Chooses between the two ways Matches compares: byte by byte for ASCII filters, through QString
// for others.
bool IsAscii(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

TFindingModel::TFindingModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

void TFindingModel::SetFindings(std::shared_ptr<const TReportFindings> findings)
{
    FFindings = std::move(findings);
    // The kinds were worked out from the old findings and must go before Rebuild, which may ask
    // for them.
    FKinds.reset();
    Rebuild();
}

void TFindingModel::SetGrouping(TGrouping grouping)
{
    if (grouping == FGrouping)
        return;
    FGrouping = grouping;
    Rebuild();
}

void TFindingModel::SetFilter(const QString &text)
{
    // A reset would collapse the view's groups, so an unchanged filter leaves the rows alone.
    if (text == FFilter)
        return;
    FFilter = text;
    Rebuild();
}

void TFindingModel::sort(int column, Qt::SortOrder order)
{
    // A view asks again for the order it has (QTreeView::sortByColumn does): the rows stand.
    if (column < 0 || column >= ColumnCount || (column == FSortColumn && order == FSortOrder))
        return;
    FSortColumn = column;
    FSortOrder = order;
    Rebuild();
}

// Needs findings to be set and an index within them. Indexes count from 0 while the number shown
// counts from 1, so finding 0 reads "1".
QString TFindingModel::CellText(int finding, int column) const
{
    const TKeptFinding issue = FFindings->issues[static_cast<std::size_t>(finding)];
    switch (column) {
    case Number:
        return QString::number(finding + 1);
    case Line:
        return QString::number(issue.line);
    case Column:
        return issue.column > 0 ? QString::number(issue.column) : QString();
    case FeatureType:
        return Utf8Text(issue.featureType);
    case GmlId:
        return Utf8Text(issue.feature);
    case LocalId:
        return Utf8Text(issue.localId);
    case Element:
        return QString::fromStdString(ElementText(issue));
    case Reason:
        // SortShown and ContainsAscii treat line breaks in the same way, so that sorting and
        // filtering agree with what the cell shows.
        return Utf8Text(issue.reason).replace(QChar('\n'), QChar(' '));
    default:
        return {};
    }
}

QString TFindingModel::CountText() const
{
    // The first place in the message takes the rows shown and the second all the findings; a
    // translation has to keep that order.
    return QString::fromStdString(text::Format(TranslateMsg("msgListCount", "%s z %s"),
        {text::GroupedDigits(ShownCount()), text::GroupedDigits(TotalCount())}));
}

QString TFindingModel::ColumnTitle(int column)
{
    switch (column) {
    case Number:
        return TranslateMsgQ("msgListNumber", "Nr");
    case Line:
        return TranslateMsgQ("msgListLine", "Wiersz");
    case Column:
        return TranslateMsgQ("msgListColumn", "Kolumna");
    case FeatureType:
        return TranslateMsgQ("msgListFeatureType", "Typ obiektu");
    case GmlId:
        return QStringLiteral("gml:id");
    case LocalId:
        return QStringLiteral("lokalnyId");
    case Element:
        return TranslateMsgQ("msgListElement", "Element");
    case Reason:
        return TranslateMsgQ("msgListReason", "Przyczyna błędu");
    default:
        return {};
    }
}

// A finding matches when any one of its cells contains the filter. The ASCII branch lists the
// cells itself instead of calling CellText, so a new or changed column must be entered in both
// places.
bool TFindingModel::Matches(std::size_t finding) const
{
    if (FFilter.isEmpty())
        return true;
    const TKeptFinding issue = FFindings->issues[finding];
    if (IsAscii(FFilter)) {
        // The common case, without making a text of every cell.
        const std::string needle = FFilter.toLower().toStdString();
        const std::string number = std::to_string(finding + 1), line = std::to_string(issue.line),
                          column = issue.column > 0 ? std::to_string(issue.column) : std::string(),
                          element = ElementText(issue);
        for (const std::string_view cell : {std::string_view(number), std::string_view(line),
                 std::string_view(column), issue.featureType, issue.feature, issue.localId,
                 std::string_view(element), issue.reason}) {
            if (ContainsAscii(cell, needle))
                return true;
        }
        return false;
    }
    // Letters beyond ASCII need Unicode case rules, so here each cell does become a QString: "łą"
    // finds "ŁĄKA".
    for (int column = 0; column < ColumnCount; ++column) {
        if (CellText(static_cast<int>(finding), column).contains(FFilter, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Worked out once for all the findings, not only those shown, and kept until SetFindings. A new
// filter or sort can therefore use it again.
const FindingGrouping &TFindingModel::Kinds()
{
    if (!FKinds)
        FKinds = GroupEachFinding(FFindings->Count(),
            [&](std::size_t i, ValidationIssue &issue) { FFindings->issues.Fill(i, issue); });
    return *FKinds;
}

// Each change of findings, filter, sort or grouping ends here, and the rows are made from scratch:
// filter, sort, group, then the tables that lead back. FShown holds the findings shown, and
// FGroups splits them up. FRowOf and FGroupOf give a finding's row and group, with -1 for hidden
// or not grouped. The steps depend on this order, since groups take their members as sorted.
void TFindingModel::Rebuild()
{
    // Everything between this and endResetModel may leave rows and tables out of step. Listeners
    // to modelReset call IndexOf, so the tables must be complete by then.
    beginResetModel();
    FShown.clear();
    FGroups.clear();
    const std::size_t count = TotalCount();
    FRowOf.assign(count, -1);
    FGroupOf.assign(count, -1);
    FShown.reserve(count);
    // Findings are added in rising order, which SortShown relies on when it has nothing to do.
    for (std::size_t i = 0; i < count; ++i) {
        if (Matches(i))
            FShown.push_back(static_cast<std::uint32_t>(i));
    }
    SortShown();
    if (Grouped()) {
        GroupShown();
        // This must follow GroupShown, which puts the groups in their final order last. With the
        // groups {4, 7} and {2}, finding 7 gets row 1 in group 0, and finding 2 gets row 0 in
        // group 1.
        for (std::size_t g = 0; g < FGroups.size(); ++g) {
            const auto &members = FGroups[g].members;
            for (std::size_t row = 0; row < members.size(); ++row) {
                FRowOf[members[row]] = static_cast<std::int32_t>(row);
                FGroupOf[members[row]] = static_cast<std::int32_t>(g);
            }
        }
    } else {
        for (std::size_t row = 0; row < FShown.size(); ++row)
            FRowOf[FShown[row]] = static_cast<std::int32_t>(row);
    }
    endResetModel();
}

void TFindingModel::SortShown()
{
    // Rebuild has already put FShown in this order.
    if (!FFindings || (FSortColumn == Number && FSortOrder == Qt::AscendingOrder))
        return;
    const auto &issues = FFindings->issues;
    const bool descending = FSortOrder == Qt::DescendingOrder;
    // Each shown row's key is taken once (keyAt(row, finding)); equal keys keep the findings'
    // order, either way.
    const auto sortBy = [&](const auto &keyAt) {
        using TKey = decltype(keyAt(std::size_t {}, std::uint32_t {}));
        std::vector<std::pair<TKey, std::uint32_t>> keyed;
        keyed.reserve(FShown.size());
        for (std::size_t row = 0; row < FShown.size(); ++row)
            keyed.emplace_back(keyAt(row, FShown[row]), FShown[row]);
        // The finding's index settles ties, so no two entries are equal and a plain sort gives the
        // same result each time. Findings 3 and 8 with the same key stay 3, 8 even when
        // descending.
        std::sort(keyed.begin(), keyed.end(), [descending](const auto &a, const auto &b) {
            if (a.first < b.first)
                return !descending;
            if (b.first < a.first)
                return descending;
            return a.second < b.second;
        });
        // Written back only now, because the keys were taken from FShown by row.
        for (std::size_t row = 0; row < keyed.size(); ++row)
            FShown[row] = keyed[row].second;
    };
    // Texts compare as their cells show them, code point by code point (UTF-8 bytes). They are
    // copied one after another first: compared where they lie in the findings, each comparison
    // would wait for memory far apart.
    const auto byText = [&](const auto &appendText) {
        std::string texts;
        // Where each text ends: "ab", "" and "c" give 2, 2, 3. A text begins where the one before
        // it ends, so row 1 is the empty piece from 2 to 2.
        std::vector<std::uint32_t> ends;
        ends.reserve(FShown.size());
        for (const std::uint32_t i : FShown) {
            appendText(texts, issues[i]);
            ends.push_back(static_cast<std::uint32_t>(texts.size()));
        }
        if (FSortColumn == Reason) // a reason is shown on one line
            std::replace(texts.begin(), texts.end(), '\n', ' ');
        // The views are taken only once texts has stopped growing, since an append may move its
        // memory.
        const std::string_view all = texts;
        sortBy([&](std::size_t row, std::uint32_t) {
            const std::uint32_t begin = row ? ends[row - 1] : 0;
            return all.substr(begin, ends[row] - begin);
        });
    };
    switch (FSortColumn) {
    case Line:
        // Findings on the same line are ordered by their column.
        sortBy([&](std::size_t, std::uint32_t i) {
            return std::pair(issues[i].line, issues[i].column);
        });
        break;
    case Column:
        // A finding with column 0 has an empty cell and comes before positive columns when
        // ascending.
        sortBy([&](std::size_t, std::uint32_t i) { return issues[i].column; });
        break;
    case FeatureType:
        byText([](std::string &texts, const TKeptFinding &issue) { texts += issue.featureType; });
        break;
    case GmlId:
        byText([](std::string &texts, const TKeptFinding &issue) { texts += issue.feature; });
        break;
    case LocalId:
        byText([](std::string &texts, const TKeptFinding &issue) { texts += issue.localId; });
        break;
    case Element:
        byText([](std::string &texts, const TKeptFinding &issue) { texts += ElementText(issue); });
        break;
    case Reason:
        byText([](std::string &texts, const TKeptFinding &issue) { texts += issue.reason; });
        break;
    default:
        // Reached for the number column in descending order; ascending has returned above.
        sortBy([](std::size_t, std::uint32_t i) { return i; });
        break;
    }
}

// Members are added in the order of FShown, so the chosen sort holds inside each group. The groups
// themselves are ordered by size at the end, whatever the sort.
void TFindingModel::GroupShown()
{
    const auto &issues = FFindings->issues;
    if (FGrouping == TGrouping::Kind) {
        // Made in the summary's order, so that groups of equal size keep it.
        const FindingGrouping &kinds = Kinds();
        // One slot for each kind of the whole report, so that groupOf can be used as an index
        // directly. Kinds with nothing shown are left out below.
        std::vector<TGroup> groups(kinds.groups.size());
        for (const std::uint32_t finding : FShown)
            groups[kinds.groupOf[finding]].members.push_back(finding);
        for (std::size_t g = 0; g < groups.size(); ++g) {
            if (groups[g].members.empty())
                continue;
            const FindingGroup &kind = kinds.groups[g];
            // The reason first: the feature types can be many.
            std::string title = kind.reason;
            // The types follow the reason in brackets: reason R with types A and B gives "R [A,
            // B]", and without types just "R".
            for (std::size_t t = 0; t < kind.featureTypes.size(); ++t)
                title += (t ? ", " : " [") + kind.featureTypes[t];
            if (!kind.featureTypes.empty())
                title += "]";
            groups[g].title = QString::fromStdString(title).replace(QChar('\n'), QChar(' '));
            FGroups.push_back(std::move(groups[g]));
        }
    } else {
        // The groups' names one after another, so that looking them up makes no text of each.
        std::string names;
        std::vector<std::uint32_t> ends;
        ends.reserve(FShown.size());
        for (const std::uint32_t finding : FShown) {
            const TKeptFinding issue = issues[finding];
            if (FGrouping == TGrouping::FeatureType) {
                names += issue.featureType;
            } else {
                // The local id is part of the name, so findings with the same feature but
                // different local ids fall into separate groups: "f / 1" and "f / 2".
                names += issue.feature;
                if (!issue.localId.empty())
                    names.append(" / ").append(issue.localId);
            }
            ends.push_back(static_cast<std::uint32_t>(names.size()));
        }
        // The keys are views into names, which must not change while the map is in use.
        std::unordered_map<std::string_view, std::size_t> groupOf;
        for (std::size_t row = 0; row < FShown.size(); ++row) {
            const std::uint32_t begin = row ? ends[row - 1] : 0;
            const std::string_view name = std::string_view(names).substr(begin, ends[row] - begin);
            // A new name gets the index its group is about to have; a known one gives back the
            // index it has. The names A, B, A give 0, 1, 0, so rows 0 and 2 share the first group.
            const auto [it, added] = groupOf.try_emplace(name, FGroups.size());
            if (added)
                FGroups.push_back(
                    {QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), {}});
            FGroups[it->second].members.push_back(FShown[row]);
        }
    }
    // Largest group first. Being stable, it keeps groups of equal size in the order they were
    // made: that of the kinds, or of each name's first row. Indexes in groupOf no longer fit after
    // this.
    std::stable_sort(FGroups.begin(), FGroups.end(),
        [](const TGroup &a, const TGroup &b) { return a.members.size() > b.members.size(); });
}

int TFindingModel::FindingAt(const QModelIndex &index) const
{
    if (!index.isValid() || !FFindings)
        return -1;
    const auto row = static_cast<std::size_t>(index.row());
    // In a flat list the top-level rows are the findings themselves; when grouped they are the
    // groups, which give -1.
    if (!Grouped())
        return row < FShown.size() ? static_cast<int>(FShown[row]) : -1;
    if (index.internalId() == TopLevel)
        return -1;
    const auto &members = FGroups[index.internalId() - 1].members;
    return row < members.size() ? static_cast<int>(members[row]) : -1;
}

// The way back from FindingAt, read from the tables of Rebuild without a search. A hidden finding
// or one out of range gives an invalid index.
QModelIndex TFindingModel::IndexOf(int finding) const
{
    if (finding < 0 || static_cast<std::size_t>(finding) >= FRowOf.size())
        return {};
    const std::int32_t row = FRowOf[static_cast<std::size_t>(finding)];
    if (row < 0)
        return {};
    const std::int32_t group = FGroupOf[static_cast<std::size_t>(finding)];
    // A finding in group 2 carries 3, since 0 is taken by the top level.
    return createIndex(row, 0, group < 0 ? TopLevel : static_cast<quintptr>(group) + 1);
}

int TFindingModel::Neighbour(int finding, int delta) const
{
    if (FShown.empty() || delta == 0)
        return -1;
    const QModelIndex at = IndexOf(finding);
    // A hidden or missing finding gives no place to count from, so the first or last row is
    // returned whatever the size of delta.
    if (!at.isValid())
        return delta > 0 ? ShownInOrder().front() : ShownInOrder().back();
    if (!Grouped()) {
        // Added in 64 bits, so that a large delta cannot overflow before the range check.
        const qint64 row = at.row() + qint64 {delta};
        return row >= 0 && row < static_cast<qint64>(FShown.size())
            ? static_cast<int>(FShown[static_cast<std::size_t>(row)])
            : -1;
    }
    auto group = static_cast<qint64>(at.internalId() - 1);
    qint64 row = at.row() + qint64 {delta};
    // The row is carried from group to group, and the groups' own rows do not count as steps. With
    // groups of 2 and 3, two steps on from row 1 of group 0 make row 3, less 2 is row 1 of group
    // 1. One step back from row 0 of group 1 makes row -1, plus 2 is row 1 of group 0. Running
    // past either end gives -1.
    while (group >= 0 && group < static_cast<qint64>(FGroups.size())) {
        const auto size
            = static_cast<qint64>(FGroups[static_cast<std::size_t>(group)].members.size());
        if (row >= 0 && row < size)
            return static_cast<int>(
                FGroups[static_cast<std::size_t>(group)].members[static_cast<std::size_t>(row)]);
        if (row >= size) {
            row -= size;
            ++group;
        } else {
            --group;
            if (group >= 0)
                row += static_cast<qint64>(FGroups[static_cast<std::size_t>(group)].members.size());
        }
    }
    return -1;
}

// When grouped, FShown is sorted but not in the order on screen, so the groups are joined one
// after another. Neighbour steps through the same order.
std::vector<int> TFindingModel::ShownInOrder() const
{
    std::vector<int> order;
    order.reserve(FShown.size());
    if (!Grouped()) {
        order.assign(FShown.begin(), FShown.end());
        return order;
    }
    for (const TGroup &group : FGroups)
        order.insert(order.end(), group.members.begin(), group.members.end());
    return order;
}

QModelIndex TFindingModel::index(int row, int column, const QModelIndex &parent) const
{
    // rowCount gives 0 for a finding's row, so nothing can be made below one.
    if (row < 0 || column < 0 || column >= ColumnCount || row >= rowCount(parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, TopLevel);
    return createIndex(row, column, static_cast<quintptr>(parent.row()) + 1);
}

QModelIndex TFindingModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == TopLevel)
        return {};
    // The parent is given in column 0, the only one whose index has children; its row is the
    // group's index, one less than the id carried.
    return createIndex(static_cast<int>(child.internalId() - 1), 0, TopLevel);
}

int TFindingModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return static_cast<int>(Grouped() ? FGroups.size() : FShown.size());
    // Only a group's row has children, and only in its first column, as Qt's tree models do by
    // convention.
    if (!Grouped() || parent.internalId() != TopLevel || parent.column() != 0)
        return 0;
    return static_cast<int>(FGroups[static_cast<std::size_t>(parent.row())].members.size());
}

int TFindingModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

QVariant TFindingModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int finding = FindingAt(index);
    // A negative finding is taken as a group's row only when the list is grouped; in a flat list
    // it gives no data.
    if (finding < 0) {
        // A group's row: its count and title in the first column, the count first as the
        // summary has it, so that a narrow list still shows it.
        if (role != Qt::DisplayRole || index.column() != 0 || !Grouped())
            return {};
        const TGroup &group = FGroups[static_cast<std::size_t>(index.row())];
        const QString title
            = group.title.isEmpty() ? TranslateMsgQ("msgListNoGroup", "(brak)") : group.title;
        // A group of 12 with the title T reads "12 × T".
        return QString::fromStdString(text::GroupedDigits(group.members.size()))
            + QStringLiteral(" × ") + title;
    }
    switch (role) {
    case Qt::DisplayRole:
        return CellText(finding, index.column());
    case Qt::ToolTipRole:
        // The tooltip keeps the line breaks that the cell shows as spaces.
        return index.column() == Reason
            ? QVariant(Utf8Text(FFindings->issues[static_cast<std::size_t>(finding)].reason))
            : QVariant();
    case Qt::TextAlignmentRole:
        // This goes by position in the enumeration: a column inserted before Column would be
        // aligned right as well.
        return index.column() <= Column ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

QVariant TFindingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return ColumnTitle(section);
}
