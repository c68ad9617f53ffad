// The error list beside the report.
#include "error_list.h"

#include "app_ini_file.h"
#include "current_finding.h"
#include "debug_log.h"
#include "lang.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QVBoxLayout>

#include <exception>

namespace {

// Puts a filter field, a grouping box and a count above a tree view of findings. Typing,
// regrouping and new findings all lead to the model, and its reset brings control back here to
// refresh the count and select the last finding again. Row changes leave as signals, and Follow
// links them in both directions to a shared current finding. While FQuiet is set, selections are
// not announced and widths and grouping are not written to the settings.
const char *const SettingsSection = "ErrorList";

// A failed read is logged and gives the same empty text as the default passed for a missing key,
// so callers only have to cope with text that does not parse.
std::string ReadSetting(const std::string &key)
{
    try {
        const bool opened = OpenSettings();
        std::string value = SettingsIni->ReadString(SettingsSection, key, "");
        // CloseSettings is paired with an OpenSettings that returned true; otherwise the settings
        // are left as they were found.
        if (opened)
            CloseSettings();
        return value;
    } catch (const std::exception &e) {
        DebugLog(std::string("error list settings not read: ") + e.what());
        return {};
    }
}

void WriteSetting(const std::string &key, const std::string &value)
{
    // Not being able to keep a width is not worth a message box.
    try {
        const bool opened = OpenSettings();
        SettingsIni->WriteString(SettingsSection, key, value);
        if (opened)
            CloseSettings();
    } catch (const std::exception &e) {
        DebugLog(std::string("error list settings not written: ") + e.what());
    }
}

} // namespace

// The order of the steps counts. The view gets its model before its selection model is connected,
// because setModel makes a new one. The settings are restored after the connections, so that a
// saved grouping reaches the model through GroupingChanged.
TErrorList::TErrorList(QWidget *parent)
    : QWidget(parent)
    , FGrouping(new QComboBox(this))
    , FFilter(new QLineEdit(this))
    , FCount(new QLabel(this))
    , FView(new QTreeView(this))
{
    setObjectName("ErrorList1");
    FGrouping->setObjectName("ErrorListGrouping");
    FFilter->setObjectName("ErrorListFilter");
    FCount->setObjectName("ErrorListCount");
    FView->setObjectName("ErrorListView");
    // Four empty entries make room for ApplyTexts, which sets texts by index and so needs the
    // items to exist already.
    FGrouping->addItems({{}, {}, {}, {}});
    ApplyTexts();
    FFilter->setClearButtonEnabled(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 0);
    column->setSpacing(2);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 0, 4, 0);
    bar->addWidget(FGrouping);
    bar->addWidget(FFilter, 1);
    bar->addWidget(FCount);
    column->addLayout(bar);
    column->addWidget(FView, 1);

    // Rows of one height and texts made as painted keep a list of any length quick.
    FView->setUniformRowHeights(true);
    FView->setModel(&FModel);
    FView->setSortingEnabled(true);
    // Enabling sorting already sorts by whatever the header indicates, so the starting order is
    // set after it.
    FView->sortByColumn(TFindingModel::Number, Qt::AscendingOrder);
    FView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FView->setSelectionMode(QAbstractItemView::SingleSelection);
    FView->setAllColumnsShowFocus(true);
    FView->setRootIsDecorated(false);
    FView->setWordWrap(false);
    FView->setTextElideMode(Qt::ElideRight);
    FView->header()->setStretchLastSection(true);
    FView->header()->setSectionsMovable(false);
    FView->installEventFilter(this);

    // Each start of a running timer begins the wait again, so the filter is applied 250 ms after
    // the last keystroke and the widths are saved 500 ms after the last resize, not once for each
    // step of a drag.
    FFilterDelay.setSingleShot(true);
    FFilterDelay.setInterval(250);
    FWidthsDelay.setSingleShot(true);
    FWidthsDelay.setInterval(500);
    connect(&FFilterDelay, &QTimer::timeout, this, &TErrorList::ApplyFilter);
    connect(&FWidthsDelay, &QTimer::timeout, this, &TErrorList::SaveColumnWidths);
    connect(FFilter, &QLineEdit::textChanged, this, [this] { FFilterDelay.start(); });
    connect(FFilter, &QLineEdit::returnPressed, this, &TErrorList::ApplyFilter);
    connect(FGrouping, &QComboBox::currentIndexChanged, this, &TErrorList::GroupingChanged);
    connect(FView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &TErrorList::CurrentRowChanged);
    connect(FView, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        const int finding = FModel.FindingAt(index);
        // A group's row stands for no finding and gives -1: a double click there opens nothing.
        if (finding >= 0)
            emit FindingActivated(finding);
    });
    connect(FView->header(), &QHeaderView::sectionResized, this, [this] {
        if (!FQuiet)
            FWidthsDelay.start();
    });
    // The view connected its own reset in setModel and so has run first. That reset drops spans,
    // expanded groups and the current row, which are set again here as far as needed.
    connect(&FModel, &QAbstractItemModel::modelReset, this, [this] {
        UpdateCount();
        // The rows were made anew: the finding selected stays selected where it is shown.
        if (FModel.Grouping() != TFindingModel::TGrouping::Flat) {
            for (int row = 0; row < FModel.rowCount(); ++row)
                FView->setFirstColumnSpanned(row, {}, true);
        }
        // A finding hidden by the filter has no index. FLastFinding still keeps it, so it is
        // selected again once a later reset shows it.
        const QModelIndex again = FModel.IndexOf(FLastFinding);
        if (again.isValid())
            SetCurrentRow(again, true);
    });
    RestoreSettings();
    // The restored grouping resets the model only when it differs from the present one; without
    // this call the count could stay blank.
    UpdateCount();
}

void TErrorList::RestoreSettings()
{
    // The calls below set off sectionResized and GroupingChanged, which would otherwise write back
    // the values just read.
    FQuiet = true;
    const QStringList widths = QString::fromStdString(ReadSetting("ColumnWidths")).split(',');
    for (int column = 0; column < widths.size() && column < TFindingModel::ColumnCount; ++column) {
        bool ok = false;
        const int width = widths[column].toInt(&ok);
        // Each part is judged alone: "40,abc,6000,80" resizes columns 0 and 3 and leaves 1 and 2
        // at their defaults. An empty setting splits into one empty part, which toInt refuses.
        if (ok && width > 0 && width < 5000)
            FView->header()->resizeSection(column, width);
    }
    bool ok = false;
    const int grouping = QString::fromStdString(ReadSetting("Grouping")).toInt(&ok);
    if (ok && grouping >= 0 && grouping < FGrouping->count())
        FGrouping->setCurrentIndex(grouping);
    FQuiet = false;
}

// Widths are stored by column index, as RestoreSettings reads them. A column inserted in the
// middle would shift the saved widths onto its neighbours.
void TErrorList::SaveColumnWidths()
{
    QStringList widths;
    for (int column = 0; column < TFindingModel::ColumnCount; ++column)
        widths << QString::number(FView->header()->sectionSize(column));
    WriteSetting("ColumnWidths", widths.join(',').toStdString());
}

// The box's index is cast straight to TGrouping, so the order of its items must match that
// enumeration. A changed grouping resets the model, and the reset handler selects the last finding
// again.
void TErrorList::GroupingChanged(int choice)
{
    FView->setRootIsDecorated(choice != 0);
    FModel.SetGrouping(static_cast<TFindingModel::TGrouping>(choice));
    if (!FQuiet)
        WriteSetting("Grouping", std::to_string(choice));
}

void TErrorList::ApplyFilter()
{
    // When called by Return or by SelectFinding, a timer may still be running; stopping it avoids
    // a second pass.
    FFilterDelay.stop();
    FModel.SetFilter(FFilter->text());
}

// Changing an item's text leaves the current index alone, so this can run again at any time
// without setting off GroupingChanged.
void TErrorList::ApplyTexts()
{
    FGrouping->setItemText(0, TranslateMsgQ("msgGroupFlat", "Bez grupowania"));
    FGrouping->setItemText(1, TranslateMsgQ("msgGroupKind", "Według rodzaju błędu"));
    FGrouping->setItemText(2, TranslateMsgQ("msgGroupFeatureType", "Według typu obiektu"));
    FGrouping->setItemText(3, TranslateMsgQ("msgGroupObject", "Według obiektu"));
    FFilter->setPlaceholderText(TranslateMsgQ("msgListFilter", "Filtruj..."));
}

void TErrorList::SetFindings(std::shared_ptr<const TReportFindings> findings)
{
    // The language is chosen once the window is built: the texts are those of its file.
    ApplyTexts();
    FQuiet = true;
    // Findings are known by their index in the report, so an old index would select an unrelated
    // row of the new one. It is dropped before the resets below can use it.
    FLastFinding = -1;
    FFilter->clear();
    // Clearing the field has just started the timer through textChanged; the empty filter is set
    // directly instead.
    FFilterDelay.stop();
    FModel.SetFilter({});
    FModel.SetFindings(std::move(findings));
    FQuiet = false;
}

// The list passes itself along with each move and open, and the handler of Moved uses that to tell
// its own moves from those made elsewhere.
void TErrorList::Follow(TCurrentFinding &current)
{
    connect(this, &TErrorList::FindingSelected, &current,
        [this, &current](int finding) { current.MoveTo(finding, this); });
    connect(this, &TErrorList::FindingActivated, &current,
        [this, &current](int finding) { current.Open(finding, this); });
    connect(&current, &TCurrentFinding::Moved, this,
        [this](int finding, const std::vector<int> &picked, const QObject *by) {
            // The row is already selected here; selecting it again would replace the user's
            // selection and scroll the view.
            if (by == this)
                return;
            // The list shows what was picked: nothing for a valid object on the map.
            if (picked.size() > 1)
                SelectFindings(picked);
            else if (finding < 0)
                ClearSelection();
            else
                SelectFinding(finding, true);
        });
    current.SetOrder([this](int from, int delta) -> std::optional<int> {
        // A hidden or empty list offers no order at all, which differs from the -1 that Neighbour
        // gives at an end.
        if (!isVisible() || FModel.ShownCount() == 0)
            return std::nullopt;
        return FModel.Neighbour(from, delta);
    });
}

void TErrorList::UpdateCount()
{
    FCount->setText(FModel.CountText());
}

// A group's row counts as none, too.
int TErrorList::CurrentFinding() const
{
    return FModel.FindingAt(FView->currentIndex());
}

void TErrorList::SelectFinding(int finding, bool quiet)
{
    QModelIndex index = FModel.IndexOf(finding);
    if (!index.isValid() && finding >= 0
        && static_cast<std::size_t>(finding) < FModel.TotalCount()) {
        // Clearing the field only starts the timer. ApplyFilter rebuilds the rows at once, so that
        // IndexOf on the next line finds the finding.
        FFilter->clear();
        ApplyFilter();
        index = FModel.IndexOf(finding);
    }
    // A finding outside the report leaves the selection as it was.
    if (!index.isValid())
        return;
    FLastFinding = finding;
    SetCurrentRow(index, quiet);
}

void TErrorList::SelectFindings(const std::vector<int> &findings)
{
    if (findings.empty())
        return;
    // This goes first because it may clear the filter, which remakes the rows, and because it
    // replaces the selection that the loop then adds to.
    SelectFinding(findings.front(), true);
    const bool wasQuiet = FQuiet;
    FQuiet = true;
    for (std::size_t i = 1; i < findings.size(); ++i) {
        const QModelIndex index = FModel.IndexOf(findings[i]);
        // A finding the filter hides is skipped: only the first one can clear the filter.
        if (!index.isValid())
            continue;
        if (index.parent().isValid())
            FView->expand(index.parent());
        // Select without Clear adds the row. SingleSelection limits what the user can do, not
        // calls on the selection model.
        FView->selectionModel()->select(
            index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    FQuiet = wasQuiet;
}

void TErrorList::ClearSelection()
{
    const bool wasQuiet = FQuiet;
    FQuiet = true;
    FView->selectionModel()->clear();
    FQuiet = wasQuiet;
    // Without this the next sort, filter or regrouping would bring the old selection back.
    FLastFinding = -1;
}

void TErrorList::SetCurrentRow(const QModelIndex &index, bool quiet)
{
    // setCurrentIndex calls CurrentRowChanged before it returns, so the flag need only hold for
    // this call. The earlier value is put back because callers may be quiet themselves.
    const bool wasQuiet = FQuiet;
    FQuiet = quiet;
    if (index.parent().isValid())
        FView->expand(index.parent());
    FView->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    FView->scrollTo(index);
    FQuiet = wasQuiet;
}

bool TErrorList::Step(int delta)
{
    // With no finding selected, Neighbour starts at the first row for a positive delta and at the
    // last for a negative one.
    const int next = FModel.Neighbour(CurrentFinding(), delta);
    if (next < 0)
        return false;
    SelectFinding(next);
    return true;
}

void TErrorList::CurrentRowChanged()
{
    const int finding = CurrentFinding();
    // Moving onto a group's row keeps the last finding, so a reset can still return to it.
    if (finding >= 0)
        FLastFinding = finding;
    if (!FQuiet && finding >= 0)
        emit FindingSelected(finding);
}

bool TErrorList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int finding = CurrentFinding();
        // Key_Enter is the key on the number pad. On a group's row the key goes on to the view; on
        // a finding it is consumed here, so that the view does not act on it as well.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && finding >= 0) {
            emit FindingActivated(finding);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
