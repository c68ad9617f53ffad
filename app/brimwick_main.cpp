// The main window: start-up and language, validating a file, the report's commands, the
// source window, drops, the schemas folder, the update check and the about box.
#include "brimwick_main.h"

#include "about.h"
#include "ad_inet_tools.h"
#include "app_identity.h"
#include "app_ini_file.h"
#include "background_run.h"
#include "current_finding.h"
#include "error_list.h"
#include "error_list_export.h"
#include "file_path.h"
#include "find_dialog.h"
#include "lang.h"
#if BRIMWICK_MAP
#include "layer_features.h"
#include "map_panel.h"
#endif
#include "language_step.h"
#include "message_dlg.h"
#include "objects_program.h"
#include "progress_panel.h"
#include "qt_translations.h"
#include "report_file.h"
#include "report_find.h"
#include "report_view.h"
#include "source_window.h"
#include "source_window_keeper.h"
#include "text.h"
#include "update_check_dialogs.h"
#include "validation_run.h"
#include "vcl_controls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <QTranslator>
#include <QUrl>

#include <chrono>
#include <exception>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>

// Runs the main window: each way of opening a path ends in XmlOpen(), which lists the path's
// documents and passes them one by one to ValidateDocument(). That clears the views, runs the
// validation through RunInBackground() and fills FReport, from which the report, list, map and
// source window are fed. RunInBackground() spins a nested event loop, so handlers can run in the
// middle of a validation; FBusy keeps a second job from starting, and FRun lets Cancel reach the
// current one.
TBrimwickFrmMain::TBrimwickFrmMain(const QStringList &arguments, const QString &schemasPath,
    const ValidationTuning &tuning, QWidget *parent)
    : QMainWindow(parent)
    , FCommandLine(arguments)
    , FSchemasPath(schemasPath)
    , FTuning(tuning)
    , FObjectsProgram(FindObjectsProgram())
    , FCurrent(new TCurrentFinding(this))
{
    setObjectName("BrimwickFrmMain");
    setWindowTitle(AppName);
    QFont font = this->font();
    font.setFamily("MS Sans Serif");
    font.setPixelSize(11);
    setFont(font);

    CreatePanel();
    CreateDialogs();
    CreateMenus();
    CreateConnections();
    FSource = new TSourceWindowKeeper(this, Panel2, *FCurrent, FReport);
    // AloneDocument() is evaluated now, not in the queued call, so the request carries its own
    // document. ValidateDocument() empties FReport and closes the source window that asked, which
    // is also why it must not run inside that window's signal.
    connect(FSource, &TSourceWindowKeeper::RevalidateRequested, this, [this] {
        // Once the source window that asked is done with its click.
        QMetaObject::invokeMethod(
            this,
            [this, document = AloneDocument(FReport.document)] {
                bool valid = false;
                ValidateDocument(document, valid);
                ShowDocumentList();
            },
            Qt::QueuedConnection);
    });

    // A QMainWindow's height includes its menu bar, so the bar's height is added to the 334 pixels
    // meant for the content: a 22 pixel bar gives 356.
    setGeometry(360, 167, 621, 334 + menuBar()->sizeHint().height());
    UpdateMinimumSize();
    FormCreate();
}

TBrimwickFrmMain::~TBrimwickFrmMain()
{
    FormDestroy();
}

void TBrimwickFrmMain::FormCreate()
{
    setAcceptDrops(true);
}

void TBrimwickFrmMain::FormDestroy()
{
    setAcceptDrops(false);
}

void TBrimwickFrmMain::showEvent(QShowEvent *event)
{
    // The flag is set before FormShow() runs, so start-up happens once even if it throws or the
    // window is hidden and shown again.
    if (!FShown) {
        FShown = true;
        try {
            FormShow();
        } catch (const std::exception &e) {
            // The window still becomes visible; the error goes to the general display.
            QMetaObject::invokeMethod(
                qApp,
                [message = QString::fromStdString(e.what())] {
                    MessageDlg(nullptr, message, TMsgDlgType::mtError, mbOK, ApplicationTitle());
                },
                Qt::QueuedConnection);
        }
    }
    QMainWindow::showEvent(event);
}

// The order matters: the language name is read before the Qt translation is chosen by it, and the
// application title is set before the window copies it. The translator is kept in a member because
// a destroyed QTranslator takes its texts out of the application.
void TBrimwickFrmMain::FormShow()
{
    LanguageName = ReadLanguageName(filepath::ProgramDir());
    RunInterfaceLanguageStep(this);
    FQtTranslator
        = InstallQtTranslation(QtTranslationName(LanguageName, AppLanguage.LanguageFile()));
    UpdateMinimumSize();
    SetApplicationTitle(QString::fromStdString(AppNameVer()));
    setWindowTitle(ApplicationTitle());

    if (FCommandLine.isEmpty()) {
        Memo1->Clear();
        Memo1->AddLine(QString::fromStdString(AppNameVer()));
        Memo1->AddLine(QString());
        Memo1->AddLine(QString::fromStdString(text::Format(
            TranslateMsg("msgDropOrClick", "Upuść plik tutaj lub kliknij przycisk \"%s\""),
            {ButtonOpenFile->Caption().toStdString()})));
        return;
    }
    // Further arguments are ignored. The path is made absolute before it is queued, so a later
    // change of the working directory cannot alter which file is opened.
    const QString first = FCommandLine.constFirst();
    // The window is on screen, with its progress and Cancel, before the validation starts.
    if (QFileInfo(first).isFile()) {
        QMetaObject::invokeMethod(
            this, [this, path = QFileInfo(first).absoluteFilePath()] { XmlOpen(path); },
            Qt::QueuedConnection);
    }
}

// Lists the documents behind a path, validates them in order and refreshes ComboReports.
// FDocuments starts empty except during a drop, when OpenDroppedFiles() has set FAddToDocuments
// and the results of several paths gather in one list.
void TBrimwickFrmMain::XmlOpen(const QString &Path)
{
    if (!FAddToDocuments)
        FDocuments.clear();
    TDocumentList list;
    if (IsArchiveName(Path.toStdString())) {
        // Listing an archive reads it through: the window goes on painting meanwhile.
        FRecentPath = Path;
        FProgressPanel->Start(0, nullptr, false);
        FProgressPanel->SetText(
            TranslateMsgQ("msgReadingArchive", "Wczytywanie zawartości archiwum..."));
        try {
            RunInBackground([&] { list = DocumentsOf(Path); });
        } catch (...) {
            FProgressPanel->Stop();
            throw;
        }
        FProgressPanel->Stop();
    } else {
        list = DocumentsOf(Path);
    }
    // A document enters FDocuments only once its validation has completed. Cancelling the second
    // of three therefore keeps the first with its verdict and leaves out the other two.
    for (const TDocument &document : list.documents) {
        bool valid = false;
        if (!ValidateDocument(document, valid))
            break;
        FDocuments.emplace_back(document, valid);
    }
    ShowDocumentList();
    // Reported last, so that what could be listed before an archive failed is still validated and
    // shown. An archive read to its end without a suitable member gets the milder information box.
    if (!list.failure.empty() || list.documents.empty()) {
        const std::string name = text::ShownFileName(Path.toStdString());
        MessageDlg(this,
            QString::fromStdString(list.failure.empty()
                    ? text::Format(TranslateMsg("msgArchiveWithoutDocuments",
                                       "Archiwum %s nie zawiera plików .gml ani .xml."),
                        {name})
                    : text::Format(TranslateMsg("msgArchiveUnreadable",
                                       "Nie udało się odczytać archiwum %s do końca: %s"),
                        {name, text::ReplaceControlChars(list.failure)})),
            list.failure.empty() ? TMsgDlgType::mtInformation : TMsgDlgType::mtError, mbOK);
    }
}

void TBrimwickFrmMain::ShowDocumentList()
{
    // Clearing and refilling the box changes its current index. Without the blocker those signals
    // would look like a choice by the user and could start a validation.
    const QSignalBlocker blocker(ComboReports);
    ComboReports->clear();
    for (const auto &[document, valid] : FDocuments)
        ComboReports->addItem(DocumentLabel(document.path, valid));
    for (std::size_t i = 0; i < FDocuments.size(); ++i) {
        if (FDocuments[i].first.path == FReport.path)
            ComboReports->setCurrentIndex(static_cast<int>(i));
    }
    ComboReports->setVisible(FDocuments.size() > 1);
}

void TBrimwickFrmMain::ChooseDocument(int index)
{
    // Qt uses -1 for no selection, so the sign is tested before the cast to an unsigned type.
    // FBusy keeps a choice made during a run from starting another one inside its nested loop.
    if (index < 0 || static_cast<std::size_t>(index) >= FDocuments.size() || FBusy)
        return;
    const TDocument chosen = AloneDocument(FDocuments[static_cast<std::size_t>(index)].first);
    bool valid = false;
    // A cancelled run leaves the earlier verdict in the list, since no new one was reached.
    if (ValidateDocument(chosen, valid))
        FDocuments[static_cast<std::size_t>(index)].second = valid;
    ShowDocumentList();
}

// Plans the validation, empties the views, runs it in the background and only then fills FReport.
// A plain file is planned before the views are cleared; an archive member is planned in the
// background, because expanding it takes time. On cancel or error FReport stays empty and valid is
// not written.
bool TBrimwickFrmMain::ValidateDocument(const TDocument &document, bool &valid)
{
    const QString &Path = document.path;
    FRecentPath = Path;
    ValidationPlan plan;
    if (!document.IsMember()) {
        plan = PlanValidation(Path.toStdString(), FSchemasPath.toStdString(), LanguageName);
        if (plan.warnMissingSchemas)
            MessageDlg(
                this, QString::fromStdString(MissingSchemasWarning), TMsgDlgType::mtWarning, mbOK);
    }

    Memo1->Clear();
    Memo1->AddLine(Path);
    Memo1->AddLine(QString::fromStdString(ValidationProgressLine()));
    Memo1->repaint();
    // The old findings are withdrawn from the views before the run, not after it. The nested event
    // loop lets the user go on clicking, and a click must not lead to findings of a document that
    // is no longer shown.
    FReport = {};
    FCurrent->SetFindings(nullptr);
    SetErrorListShown(false);
#if BRIMWICK_MAP
    MapPanel1->Clear();
    MapPanel1->hide();
#endif
    FSource->Close();

    // Taken before the validation, so that a file changed while it runs is told apart; a held
    // member does not change.
    FileStamp stamp = document.IsMember() ? FileStamp {} : StampOf(plan.path);

    ValidationProgress progress;
    // Points to a local variable, so it must be null again before this method returns or throws.
    // Until then CancelValidation() and Validating() work through it.
    FRun = &progress;
    const auto started = std::chrono::steady_clock::now();
    TViewRun run;
    // An exception is kept here and raised again only after the panel has stopped and FRun is
    // cleared, so the failing path cleans up as the normal one does.
    std::exception_ptr error;
    try {
        if (document.IsMember()) {
            // The member is expanded into memory first, its size only known from the archive.
            FProgressPanel->Start(0, nullptr, true);
            RunInBackground([&] {
                plan = PlanMemberValidation(*document.reader, document.member, Path.toStdString(),
                    FSchemasPath.toStdString(), LanguageName, &progress.cancel, FTuning.heldBytes);
            });
            FProgressPanel->Stop();
            if (plan.warnMissingSchemas && !progress.cancel)
                MessageDlg(this, QString::fromStdString(MissingSchemasWarning),
                    TMsgDlgType::mtWarning, mbOK);
        }
        // Read again for each validation, so a changed setting takes effect with the next
        // document. Offline set to true gives allowNetwork false.
        plan.allowNetwork = !ReadSettingBool("Network", "Offline", false);
        plan.tuning = FTuning;
        // For a member this is the second start of the panel: the first ran with a total of 0,
        // while plan.totalBytes was still unknown.
        FProgressPanel->Start(
            static_cast<std::int64_t>(plan.totalBytes), &progress.bytesRead, true);
        if (!progress.cancel) {
            // The capture is evaluated here, on the window's thread. Calling currentThread()
            // inside the lambda would name the worker, and the report's document would be prepared
            // for the wrong thread.
            RunInBackground([&, gui = QThread::currentThread()] {
                run = ValidateForView(plan, progress, gui);
            });
        }
    } catch (...) {
        error = std::current_exception();
    }
    FProgressPanel->Stop();
    FRun = nullptr;
    if (error)
        std::rethrow_exception(error);
    // Both flags count: Cancel pressed while a member was being expanded skips the run, so
    // run.cancelled is still false. Cancel pressed just as the run ends also discards its result.
    if (progress.cancel || run.cancelled) {
        Memo1->AddLine(TranslateMsgQ("msgValidationCancelled", "Walidacja przerwana."));
        return false;
    }
    Memo1->AdoptDocument(std::move(run.report));
    FSaveAllowed = true;
    // RunInBackground() has already enabled the commands again, but at that time FSaveAllowed
    // could still be false. After the first completed validation the button must therefore be
    // enabled here.
    ButtonSaveReport->setEnabled(true);
    FReport.path = Path;
    FReport.document = document;
    // Of a streamed member only the start was held: nothing to show.
    FReport.streamed = plan.held.rest != nullptr;
    FReport.held = FReport.streamed ? nullptr : plan.held.memory;
    // Tells later readers where the content lies: the held copy for a member kept in memory,
    // nothing for a streamed one, and the file itself otherwise. The stamp below follows the same
    // choice, using the held copy's own stamp.
    FReport.readPath = FReport.held ? QString::fromStdString(plan.held.ReadPath())
        : FReport.streamed          ? QString()
                                    : Path;
    FReport.stamp = FReport.held ? StampOf(FReport.readPath.toStdString()) : stamp;
    FReport.findings = std::move(run.findings);
    // Covers everything since the views were cleared, including the expansion of a member and the
    // layout of the report, not just the parsing.
    FReport.seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    FCurrent->SetFindings(FReport.findings);
    SetErrorListShown(FReport.findings->Count() > 0);
    StartMap();
    valid = run.valid;
    return true;
}

void TBrimwickFrmMain::StartMap()
{
#if BRIMWICK_MAP
    // The map needs three things: its menu item ticked, a report on screen, and content that can
    // still be read. If one is missing, the panel is emptied as well as hidden, so no objects of
    // an earlier file remain in it.
    if (!MenuItemMap->isChecked() || !FReport.Shown() || FReport.streamed) {
        MapPanel1->Clear();
        MapPanel1->hide();
        return;
    }
    MapPanel1->Load(FReport.readPath, FReport.findings);
    MapPanel1->show();
#endif
}

// Unticking empties and hides the map; ticking loads it only if there are findings data and the
// panel is hidden, so a map already on screen is not read again.
void TBrimwickFrmMain::MenuItemMapClick()
{
#if BRIMWICK_MAP
    if (!MenuItemMap->isChecked()) {
        MapPanel1->Clear();
        MapPanel1->hide();
    } else if (FReport.streamed) {
        // The map would be empty without a word: the user asked for it, so say why.
        MessageDlg(this,
            TranslateMsgQ("msgStreamedMemberNoMap",
                "Tego dokumentu nie można pokazać na mapie: był zbyt duży, by trzymać go w "
                "pamięci, więc zwalidowano go w trakcie czytania, bez zachowania jego treści. "
                "Rozpakuj go, aby obejrzeć jego obiekty."),
            TMsgDlgType::mtInformation, mbOK);
    } else if (FReport.findings && !MapPanel1->isVisible()) {
        StartMap();
    }
#endif
}

void TBrimwickFrmMain::SetErrorListShown(bool shown)
{
    ErrorList1->SetFindings(shown ? FReport.findings : nullptr);
    ErrorList1->setVisible(shown);
    // The two save commands also depend on FBusy, as they must not start during a run. The
    // commands that step through errors only move the selection, so they follow the list alone.
    MenuItemSaveErrorList->setEnabled(shown && !FBusy);
    MenuItemSaveObjects->setEnabled(shown && !FBusy);
    for (TMenuItem *command :
        {MenuItemNextError, MenuItemPreviousError, MenuItemGoToError, MenuItemGoToLine})
        command->setEnabled(shown);
}

bool TBrimwickFrmMain::ShowSourceAt(int reportLine)
{
    return Memo1->OpenFindingAt(reportLine);
}

void TBrimwickFrmMain::OpenSourceAt(int finding)
{
    FCurrent->Open(finding, this);
}

TSourceWindow *TBrimwickFrmMain::SourceWindow() const
{
    return FSource->Window();
}

void TBrimwickFrmMain::MenuItemNextErrorClick()
{
    ErrorList1->Step(1);
}

void TBrimwickFrmMain::MenuItemPreviousErrorClick()
{
    ErrorList1->Step(-1);
}

void TBrimwickFrmMain::MenuItemGoToErrorClick()
{
    if (!FReport.findings || FReport.findings->Count() == 0)
        return;
    bool ok = false;
    // The user sees numbers from 1 while findings count from 0. With no finding selected, -1
    // becomes 0 and the box proposes 1; finding 4 is proposed as 5, and an accepted 5 selects
    // finding 4 again.
    const int current = std::max(ErrorList1->CurrentFinding(), 0) + 1;
    const int number
        = QInputDialog::getInt(this, TranslateMsgQ("msgGoToErrorTitle", "Przejdź do błędu"),
            TranslateMsgQ("msgGoToErrorNumber", "Numer błędu:"), current, 1,
            static_cast<int>(FReport.findings->Count()), 1, &ok);
    if (ok)
        ErrorList1->SelectFinding(number - 1);
}

void TBrimwickFrmMain::MenuItemGoToLineClick()
{
    if (!FReport.findings || FReport.findings->Count() == 0)
        return;
    bool ok = false;
    const int line
        = QInputDialog::getInt(this, TranslateMsgQ("msgGoToLineTitle", "Przejdź do wiersza"),
            TranslateMsgQ("msgGoToLineNumber", "Numer wiersza pliku:"), 1, 1,
            std::numeric_limits<int>::max(), 1, &ok);
    // A cancelled box and a search that gives no finding both end as a negative number, which
    // leaves the selection as it was.
    const int finding = ok ? FindingNearLine(*FReport.findings, line) : -1;
    if (finding >= 0)
        ErrorList1->SelectFinding(finding);
}

void TBrimwickFrmMain::MenuItemSaveErrorListClick()
{
    if (!FReport.findings || FReport.findings->Count() == 0)
        return;
    // Both export formats read the list's model, so its filter is brought up to date before
    // anything is written.
    ErrorList1->ApplyFilter();
    SaveDialog2->SetInitialDir(ProposedReportFolder(FRecentPath));
    // The file's own extension stays in the proposal: plan.gml with the default suffix becomes
    // plan.gml-bledy.csv.
    SaveDialog2->SetFileName(QFileInfo(FRecentPath).fileName()
        + TranslateMsgQ("msgErrorListFileSuffix", "-bledy") + ".csv");
    if (!SaveDialog2->Execute())
        return;
    const QString name = SaveDialog2->FileName();
    // The chosen name decides the format: one ending in .json, in upper or lower case, gives JSON,
    // and another ending or none gives CSV. Only the JSON form is handed the document's path, the
    // schemas folder and the duration.
    const QByteArray bytes = name.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive)
        ? ErrorListJson(ErrorList1->Model(), FRecentPath.toStdString(), FSchemasPath.toStdString(),
            FReport.seconds)
        : ErrorListCsv(ErrorList1->Model());
    QString error;
    if (!WriteErrorListFile(name, bytes, error)) {
        MessageDlg(this,
            QString::fromStdString(text::Format(
                TranslateMsg("msgErrorListNotSaved", "Nie udało się zapisać pliku %s: %s"),
                {name.toStdString(), error.toStdString()})),
            TMsgDlgType::mtError, mbOK);
    }
}

void TBrimwickFrmMain::MenuItemSaveObjectsClick()
{
    if (!FReport.findings || FReport.findings->Count() == 0 || !FReport.Shown())
        return;
    if (FReport.document.IsMember()) {
        // The program that writes the layer reads a file by its name, and the member is none.
        MessageDlg(this,
            TranslateMsgQ("msgObjectsOfMember",
                "Obiekty z błędami elementu archiwum zapisuje się z pliku: rozpakuj archiwum, "
                "zwaliduj plik i zapisz jego obiekty."),
            TMsgDlgType::mtInformation, mbOK);
        return;
    }
    // Tested before the save dialog opens, so the user is not asked for a file name that could not
    // be used.
    if (FObjectsProgram.empty()) {
        MessageDlg(this,
            QString::fromStdString(text::Format(
                TranslateMsg("msgObjectsProgramMissing",
                    "Obiekty z błędami zapisuje program brimwick-objects, który nie jest "
                    "zainstalowany. Zainstaluj pakiet %s."),
                {ObjectsPackage})),
            TMsgDlgType::mtError, mbOK);
        return;
    }
    SaveDialog3->SetInitialDir(ProposedReportFolder(FRecentPath));
    SaveDialog3->SetFileName(QFileInfo(FRecentPath).fileName()
        + TranslateMsgQ("msgObjectsFileSuffix", "-obiekty") + ".gpkg");
    if (SaveDialog3->Execute())
        SaveObjectsTo(SaveDialog3->FileName());
}

void TBrimwickFrmMain::SaveObjectsTo(const QString &name)
{
    // This method is public and can be called without the menu command, so it tests again for
    // findings, a shown report and the program that writes the layer.
    if (!FReport.findings || FReport.findings->Count() == 0 || !FReport.Shown()
        || FObjectsProgram.empty())
        return;
    const std::vector<FileFindings> request {
        ObjectFindingsOf(*FReport.findings, FReport.path.toStdString())};
    // The worker writes messages and written, and this thread reads them only after
    // RunInBackground() has returned, by which time the worker is joined. That is why they need no
    // lock.
    std::ostringstream messages;
    bool written = false;
    FProgressPanel->Start(0, nullptr, false);
    FProgressPanel->SetText(TranslateMsgQ("msgSavingObjects", "Zapisywanie obiektów z błędami..."));
    try {
        RunInBackground([&] {
            written = ExportFaultyObjects(
                FObjectsProgram, name.toStdString(), request, messages, "brimwick");
        });
    } catch (...) {
        FProgressPanel->Stop();
        throw;
    }
    FProgressPanel->Stop();
    if (!written) {
        MessageDlg(this,
            QString::fromStdString(
                text::Format(TranslateMsg("msgObjectsNotSaved",
                                 "Nie udało się zapisać obiektów z błędami do pliku %s.\n%s"),
                    {name.toStdString(), messages.str()})),
            TMsgDlgType::mtError, mbOK);
        return;
    }
    // What the layer holds, as read back; a build without the map has no reader for it.
    std::string saved;
#if BRIMWICK_MAP
    if (const std::optional<std::uint64_t> count = CountLayerFeatures(name.toStdString()))
        saved = text::Format(TranslateMsg("msgObjectsSaved",
                                 "Zapisano obiekty z błędami do pliku %s.\nLiczba obiektów: %s."),
            {name.toStdString(), std::to_string(*count)});
#endif
    // Still empty in a build without the map, and also when the written layer's objects could not
    // be counted. The message then names the file without a number.
    if (saved.empty())
        saved = text::Format(
            TranslateMsg("msgObjectsSavedTo", "Zapisano obiekty z błędami do pliku %s."),
            {name.toStdString()});
    MessageDlg(this, QString::fromStdString(saved), TMsgDlgType::mtInformation, mbOK);
}

bool TBrimwickFrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // The list of documents takes the width the buttons leave.
    if (watched == Panel2 && event->type() == QEvent::Resize) {
        // QRect::right() is the last column inside the button. If that is 199, the list starts at
        // 207; a panel 600 wide leaves it 385 pixels, while one 300 wide would leave 85, so the
        // minimum of 120 applies.
        const int left = ButtonSaveReport->geometry().right() + 8;
        ComboReports->setGeometry(left, 8, std::max(120, Panel2->width() - left - 8), 25);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TBrimwickFrmMain::RunInBackground(const std::function<void()> &work)
{
    SetCommandsEnabled(false);
    // Held back so that the commands are enabled again, and a waiting close request is passed on,
    // before the error reaches the caller.
    std::exception_ptr error;
    try {
        // The window keeps painting, moving and scrolling; its other commands are disabled.
        RunWithEventLoop(work);
    } catch (...) {
        error = std::current_exception();
    }
    SetCommandsEnabled(true);
    // Queued rather than called, so that the callers can first stop the panel and clear FRun. If
    // another run has begun when the close arrives, closeEvent() refuses it, cancels that
    // validation and leaves the request standing for the end of the run.
    if (FCloseRequested)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    if (error)
        std::rethrow_exception(error);
}

// Sets FBusy together with the menu items and buttons, so that handlers not reached through them,
// such as drops and ComboReports, can test it. Close, Copy and Select all are left out and stay
// usable during a run.
void TBrimwickFrmMain::SetCommandsEnabled(bool enabled)
{
    FBusy = !enabled;
    for (TMenuItem *command : {MenuItemOpenFile, MenuItemSaveReport, MenuItemFind, MenuItemSchemas,
             MenuItemCheckForUpdates, MenuItemAbout})
        command->setEnabled(enabled);
    const bool listed = FReport.findings && FReport.findings->Count() > 0;
    MenuItemSaveErrorList->setEnabled(enabled && listed);
    MenuItemSaveObjects->setEnabled(enabled && listed);
    ButtonOpenFile->setEnabled(enabled);
    // Outside a run the save button still waits for the first completed validation.
    ButtonSaveReport->setEnabled(enabled && FSaveAllowed);
    // The find dialog is a window of its own, so disabling its menu item would not stop a search
    // already open over a report about to be replaced.
    if (!enabled)
        FindDialog1->close();
}

// Only raises a flag in the progress object of the running ValidateDocument(); the run ends when
// the worker notices it. Without a validation, for instance during a download, it does nothing.
void TBrimwickFrmMain::CancelValidation()
{
    if (FRun)
        FRun->cancel = true;
}

void TBrimwickFrmMain::closeEvent(QCloseEvent *event)
{
    // The worker uses variables on the stack of the method that waits in the nested loop, so the
    // window must outlive the run. The close is refused, the validation is told to stop, and
    // RunInBackground() closes the window afterwards.
    if (FBusy) {
        CancelValidation();
        FCloseRequested = true;
        event->ignore();
        return;
    }
    FindDialog1->close();
    QMainWindow::closeEvent(event);
}

void TBrimwickFrmMain::dragEnterEvent(QDragEnterEvent *event)
{
    if (!FBusy && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TBrimwickFrmMain::dropEvent(QDropEvent *event)
{
    // Tested again although dragEnterEvent() did so, because a run may have begun while the drag
    // was over the window.
    if (FBusy)
        return;
    event->acceptProposedAction();
    QStringList paths;
    // Links to remote places are skipped; only paths of local files go on.
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    // The files are validated once the drop is over, so that the file manager that dragged
    // them is not kept waiting; an error ends the series and reaches the error display.
    QMetaObject::invokeMethod(
        this, [this, paths] { OpenDroppedFiles(paths); }, Qt::QueuedConnection);
}

// Empties the list once for the whole drop and lets each XmlOpen() add to it: a single file and an
// archive with three members give four entries. Cancelling returns normally from XmlOpen(), so the
// next dropped path is still opened.
void TBrimwickFrmMain::OpenDroppedFiles(const QStringList &paths)
{
    FDocuments.clear();
    FAddToDocuments = true;
    try {
        for (const QString &path : paths)
            XmlOpen(path);
    } catch (...) {
        // Left set, the flag would make the next open command add to this drop's list. The list is
        // then shown with the documents completed before the error, as XmlOpen() was left before
        // it could do so.
        FAddToDocuments = false;
        ShowDocumentList();
        throw;
    }
    FAddToDocuments = false;
}

void TBrimwickFrmMain::ButtonOpenFileClick()
{
    OpenXmlFile();
}

void TBrimwickFrmMain::OpenXmlFile()
{
    // Descriptions and patterns alternate between the bars, so a translation of these texts must
    // not contain a bar itself.
    OpenDialog1->SetFilter("XML, GML|*.xml;*.gml|"
        + TranslateMsgQ("msgArchivesFilter", "Archiwa z plikami XML, GML")
        + "|*.zip;*.7z;*.tar;*.tar.gz;*.tgz;*.tar.bz2;*.tar.xz;*.gml.gz;*.xml.gz|"
        + TranslateMsgQ("All files", "Wszystkie pliki") + " (*.*)|*.*");
    if (OpenDialog1->Execute())
        XmlOpen(OpenDialog1->FileName());
}

void TBrimwickFrmMain::ButtonSaveReportClick()
{
    SaveReport();
}

void TBrimwickFrmMain::MenuItemSaveReportClick()
{
    SaveReport();
}

void TBrimwickFrmMain::SaveReport()
{
    SaveDialog1->SetInitialDir(ProposedReportFolder(FRecentPath));
    SaveDialog1->SetFileName(ProposedReportName(FRecentPath, QDateTime::currentDateTime()));
    if (SaveDialog1->Execute())
        WriteReportFile(SaveDialog1->FileName(), Memo1->Text());
}

void TBrimwickFrmMain::MenuItemCloseClick()
{
    close();
}

void TBrimwickFrmMain::MenuItemCopyClick()
{
    Memo1->copy();
}

void TBrimwickFrmMain::MenuItemSelectAllClick()
{
    Memo1->selectAll();
}

void TBrimwickFrmMain::MenuItemFindClick()
{
    // Opening the dialog starts the search from the top again.
    FSelPos = 0;
    FindDialog1->Execute();
}

void TBrimwickFrmMain::FindDialog1Find()
{
    const QString report = Memo1->Text();
    const QString findText = FindDialog1->FindText();
    // FSelPos counts from 1 and keeps 0 for no match, so a match at the very start gives 1 and is
    // selected from offset 0. After a failed search it is 0, and the next one begins at the top.
    FSelPos = FindInReport(report, findText, FindDialog1->MatchCase(), FSelPos);
    if (FSelPos == 0) {
        MessageDlg(FindDialog1,
            QString::fromStdString(
                text::Format(TranslateMsg("msgTextNotFound", "Nie znaleziono \"%s\"."),
                    {findText.toStdString()})),
            TMsgDlgType::mtInformation, mbOK);
        return;
    }
    Memo1->SelectInText(report, FSelPos - 1, findText.size());
    // The find dialog keeps the focus, so that Enter finds the next match.
    FindDialog1->activateWindow();
}

void TBrimwickFrmMain::MenuItemSchemasClick()
{
    // mkpath() also succeeds when the folder is already there, so the first use and later ones
    // take the same path.
    if (!QDir().mkpath(FSchemasPath))
        return;
    if (QFileInfo(FSchemasPath).isDir()
        && !QDesktopServices::openUrl(QUrl::fromLocalFile(FSchemasPath))) {
        // No file manager took the folder: the user still learns where it is.
        MessageDlg(this,
            QString::fromStdString(text::Format(TranslateMsg("msgNoFileManager",
                                                    "Nie znaleziono menedżera plików, który "
                                                    "pokazałby folder schematów:\n%s"),
                {QDir::toNativeSeparators(FSchemasPath).toStdString()})),
            TMsgDlgType::mtInformation, mbOK);
    }
}

void TBrimwickFrmMain::MenuItemCheckForUpdatesClick()
{
    // Each download runs off the user-interface thread; the boxes come as they always do.
    TMessageDlgUpdateCheckUi ui(this);
    // To the checker this is an ordinary blocking call: it returns once the file is fetched or has
    // failed, although the window's events go on meanwhile. The result is read after the worker
    // has ended, and an exception stops the panel before it goes on to the checker.
    TUpdatesChecker checker(ui, [this](const std::string &url, const std::string &fileName) {
        bool fetched = false;
        // A silent server can keep the check waiting: the progress panel shows it runs.
        FProgressPanel->Start(0, nullptr, false);
        FProgressPanel->SetText(
            TranslateMsgQ("msgCheckingForUpdates", "Sprawdzanie dostępności aktualizacji..."));
        try {
            RunInBackground([&] { fetched = DownloadUrlToFile(url, fileName); });
        } catch (...) {
            FProgressPanel->Stop();
            throw;
        }
        FProgressPanel->Stop();
        return fetched;
    });
    checker.CheckForUpdates();
}

void TBrimwickFrmMain::MenuItemAboutClick()
{
    ShowAboutBox();
}
