// The main window: start-up and language, validating a file, the report's commands, the
// source window, drops, the schemas folder, the update check and the about box.
#include "brimwick_main.h"

#include "about.h"
#include "ad_inet_tools.h"
#include "app_identity.h"
#include "app_ini_file.h"
#include "background_run.h"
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
#include "source_window.h"
#include "source_window_place.h"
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

TBrimwickFrmMain::TBrimwickFrmMain(const QStringList &arguments, const QString &schemasPath,
    const ValidationTuning &tuning, QWidget *parent)
    : QMainWindow(parent)
    , FCommandLine(arguments)
    , FSchemasPath(schemasPath)
    , FTuning(tuning)
    , FObjectsProgram(FindObjectsProgram())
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
    const QString first = FCommandLine.constFirst();
    // The window is on screen, with its progress and Cancel, before the validation starts.
    if (QFileInfo(first).isFile()) {
        QMetaObject::invokeMethod(
            this, [this, path = QFileInfo(first).absoluteFilePath()] { XmlOpen(path); },
            Qt::QueuedConnection);
    }
}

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
    for (const TDocument &document : list.documents) {
        bool valid = false;
        if (!ValidateDocument(document, valid))
            break;
        FDocuments.emplace_back(document, valid);
    }
    ShowDocumentList();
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
    const QSignalBlocker blocker(ComboReports);
    ComboReports->clear();
    for (const auto &[document, valid] : FDocuments)
        ComboReports->addItem(DocumentLabel(document.path, valid));
    for (std::size_t i = 0; i < FDocuments.size(); ++i) {
        if (FDocuments[i].first.path == FReportPath)
            ComboReports->setCurrentIndex(static_cast<int>(i));
    }
    ComboReports->setVisible(FDocuments.size() > 1);
}

void TBrimwickFrmMain::ChooseDocument(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= FDocuments.size() || FBusy)
        return;
    const TDocument chosen = AloneDocument(FDocuments[static_cast<std::size_t>(index)].first);
    bool valid = false;
    if (ValidateDocument(chosen, valid))
        FDocuments[static_cast<std::size_t>(index)].second = valid;
    ShowDocumentList();
}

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
    FFindings.reset();
    FReportPath.clear();
    FReportHeld.reset();
    FReportStreamed = false;
    SetErrorListShown(false);
#if BRIMWICK_MAP
    MapPanel1->Clear();
    MapPanel1->hide();
#endif
    if (FSourceWindow)
        FSourceWindow->close();

    // Taken before the validation, so that a file changed while it runs is told apart; a held
    // member does not change.
    FileStamp stamp = document.IsMember() ? FileStamp {} : StampOf(plan.path);

    ValidationProgress progress;
    FRun = &progress;
    const auto started = std::chrono::steady_clock::now();
    TViewRun run;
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
        plan.allowNetwork = !ReadSettingBool("Network", "Offline", false);
        plan.tuning = FTuning;
        FProgressPanel->Start(
            static_cast<std::int64_t>(plan.totalBytes), &progress.bytesRead, true);
        if (!progress.cancel) {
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
    if (progress.cancel || run.cancelled) {
        Memo1->AddLine(TranslateMsgQ("msgValidationCancelled", "Walidacja przerwana."));
        return false;
    }
    Memo1->AdoptDocument(std::move(run.report));
    FSaveAllowed = true;
    ButtonSaveReport->setEnabled(true);
    FReportPath = Path;
    FReportDocument = document;
    // Of a streamed member only the start was held: nothing to show.
    FReportStreamed = plan.held.rest != nullptr;
    FReportHeld = FReportStreamed ? nullptr : plan.held.memory;
    FReportReadPath = FReportHeld ? QString::fromStdString(plan.held.ReadPath())
        : FReportStreamed         ? QString()
                                  : Path;
    FReportStamp = FReportHeld ? StampOf(FReportReadPath.toStdString()) : stamp;
    FFindings = std::move(run.findings);
    FRunSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    SetErrorListShown(FFindings->Count() > 0);
    StartMap();
    valid = run.valid;
    return true;
}

void TBrimwickFrmMain::StartMap()
{
#if BRIMWICK_MAP
    if (!MenuItemMap->isChecked() || FReportPath.isEmpty() || FReportStreamed) {
        MapPanel1->Clear();
        MapPanel1->hide();
        return;
    }
    MapPanel1->Load(FReportReadPath, FFindings);
    MapPanel1->show();
#endif
}

void TBrimwickFrmMain::ShowPickedFindings(const std::vector<int> &findings)
{
    if (!FFindings)
        return;
    // The list shows what the map selected: nothing for a valid object.
    if (findings.empty()) {
        ErrorList1->ClearSelection();
        return;
    }
    ErrorList1->SelectFindings(findings);
    ShowReportBlock(findings.front());
    if (FSourceWindow && FSourceWindow->isVisible())
        FSourceWindow->Open(
            FReportReadPath, FReportStamp, FFindings, findings.front(), FReportPath);
}

void TBrimwickFrmMain::MenuItemMapClick()
{
#if BRIMWICK_MAP
    if (!MenuItemMap->isChecked()) {
        MapPanel1->Clear();
        MapPanel1->hide();
    } else if (FReportStreamed) {
        // The map would be empty without a word: the user asked for it, so say why.
        MessageDlg(this,
            TranslateMsgQ("msgStreamedMemberNoMap",
                "Tego dokumentu nie można pokazać na mapie: był zbyt duży, by trzymać go w "
                "pamięci, więc zwalidowano go w trakcie czytania, bez zachowania jego treści. "
                "Rozpakuj go, aby obejrzeć jego obiekty."),
            TMsgDlgType::mtInformation, mbOK);
    } else if (FFindings && !MapPanel1->isVisible()) {
        StartMap();
    }
#endif
}

void TBrimwickFrmMain::SetErrorListShown(bool shown)
{
    ErrorList1->SetFindings(shown ? FFindings : nullptr);
    ErrorList1->setVisible(shown);
    MenuItemSaveErrorList->setEnabled(shown && !FBusy);
    MenuItemSaveObjects->setEnabled(shown && !FBusy);
    for (TMenuItem *command :
        {MenuItemNextError, MenuItemPreviousError, MenuItemGoToError, MenuItemGoToLine})
        command->setEnabled(shown);
}

bool TBrimwickFrmMain::ShowSourceAt(int reportLine)
{
    const int finding = FFindings ? FindingAtReportLine(*FFindings, reportLine) : -1;
    if (finding < 0 || FReportPath.isEmpty())
        return false;
    ErrorList1->SelectFinding(finding, true);
    OpenSourceAt(finding);
    return true;
}

void TBrimwickFrmMain::OpenSourceAt(int finding)
{
    if (!FFindings || FReportPath.isEmpty() || finding < 0
        || static_cast<std::size_t>(finding) >= FFindings->Count())
        return;
    if (FReportStreamed) {
        MessageDlg(this,
            TranslateMsgQ("msgStreamedMemberNotShown",
                "Tego dokumentu nie można pokazać: był zbyt duży, by trzymać go w pamięci, więc "
                "zwalidowano go w trakcie czytania, bez zachowania jego treści. Rozpakuj go, aby "
                "obejrzeć jego źródło."),
            TMsgDlgType::mtInformation, mbOK);
        return;
    }
    if (!FSourceWindow) {
        FSourceWindow = new TSourceWindow(this);
        // The source window steps through the list's order and tells where it went.
        FSourceWindow->SetStepper([this](int from, int delta) -> std::optional<int> {
            if (!ErrorList1->isVisible() || ErrorList1->Model().ShownCount() == 0)
                return std::nullopt;
            return ErrorList1->Model().Neighbour(from, delta);
        });
        connect(FSourceWindow, &TSourceWindow::RevalidateRequested, this, [this] {
            // Once the source window that asked is done with its click.
            QMetaObject::invokeMethod(
                this,
                [this, document = AloneDocument(FReportDocument)] {
                    bool valid = false;
                    ValidateDocument(document, valid);
                    ShowDocumentList();
                },
                Qt::QueuedConnection);
        });
        PlaceSourceWindow();
        connect(FSourceWindow, &TSourceWindow::FindingShown, this, [this](int shown) {
            ErrorList1->SelectFinding(shown, true);
            ShowReportBlock(shown);
#if BRIMWICK_MAP
            if (MapPanel1->isVisible())
                MapPanel1->ShowFinding(shown);
#endif
        });
    }
    FSourceWindow->Open(FReportReadPath, FReportStamp, FFindings, finding, FReportPath);
    FSourceWindow->show();
    FSourceWindow->raise();
    FSourceWindow->activateWindow();
}

void TBrimwickFrmMain::PlaceSourceWindow()
{
    const QRect main = frameGeometry();
    // The source window has no frame yet; the main window's stands for it.
    const QSize frame(main.width() - geometry().width(), main.height() - geometry().height());
    const TWindowPlace place = SourceWindowPlace(screen()->availableGeometry(), main, frame,
        FSourceWindow->size(), FSourceWindow->minimumSizeHint(),
        geometry().top() + menuBar()->height() + Panel2->height());
    FSourceWindow->resize(place.size);
    FSourceWindow->move(place.at);
}

void TBrimwickFrmMain::GoToFinding(int finding)
{
    if (!FFindings || finding < 0 || static_cast<std::size_t>(finding) >= FFindings->Count())
        return;
    ShowReportBlock(finding);
#if BRIMWICK_MAP
    if (MapPanel1->isVisible())
        MapPanel1->ShowFinding(finding);
#endif
    if (FSourceWindow && FSourceWindow->isVisible())
        FSourceWindow->Open(FReportReadPath, FReportStamp, FFindings, finding, FReportPath);
}

void TBrimwickFrmMain::ShowReportBlock(int finding)
{
    const TReportLines lines = FFindings->lines[static_cast<std::size_t>(finding)];
    const QTextBlock first = Memo1->document()->findBlockByNumber(lines.first);
    const QTextBlock last = Memo1->document()->findBlockByNumber(lines.last);
    if (!first.isValid() || !last.isValid())
        return;
    // From the end of the text back up, the block comes to stand at the top of the view.
    Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
    QTextCursor cursor(Memo1->document());
    cursor.setPosition(last.position() + last.length() - 1);
    cursor.setPosition(first.position(), QTextCursor::KeepAnchor);
    Memo1->setTextCursor(cursor);
    Memo1->ensureCursorVisible();
}

int TBrimwickFrmMain::FindingNearLine(std::int64_t line) const
{
    if (!FFindings)
        return -1;
    int best = -1, before = -1;
    for (std::size_t i = 0; i < FFindings->Count(); ++i) {
        if (FFindings->InOtherFile(i))
            continue;
        const std::int64_t at = FFindings->issues[i].line;
        const auto index = static_cast<int>(i);
        if (at >= line && (best < 0 || at < FFindings->issues[static_cast<std::size_t>(best)].line))
            best = index;
        if (at < line
            && (before < 0 || at > FFindings->issues[static_cast<std::size_t>(before)].line))
            before = index;
    }
    return best >= 0 ? best : before;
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
    if (!FFindings || FFindings->Count() == 0)
        return;
    bool ok = false;
    const int current = std::max(ErrorList1->CurrentFinding(), 0) + 1;
    const int number
        = QInputDialog::getInt(this, TranslateMsgQ("msgGoToErrorTitle", "Przejdź do błędu"),
            TranslateMsgQ("msgGoToErrorNumber", "Numer błędu:"), current, 1,
            static_cast<int>(FFindings->Count()), 1, &ok);
    if (ok)
        ErrorList1->SelectFinding(number - 1);
}

void TBrimwickFrmMain::MenuItemGoToLineClick()
{
    if (!FFindings || FFindings->Count() == 0)
        return;
    bool ok = false;
    const int line
        = QInputDialog::getInt(this, TranslateMsgQ("msgGoToLineTitle", "Przejdź do wiersza"),
            TranslateMsgQ("msgGoToLineNumber", "Numer wiersza pliku:"), 1, 1,
            std::numeric_limits<int>::max(), 1, &ok);
    const int finding = ok ? FindingNearLine(line) : -1;
    if (finding >= 0)
        ErrorList1->SelectFinding(finding);
}

void TBrimwickFrmMain::MenuItemSaveErrorListClick()
{
    if (!FFindings || FFindings->Count() == 0)
        return;
    ErrorList1->ApplyFilter();
    SaveDialog2->SetInitialDir(ProposedReportFolder(FRecentPath));
    SaveDialog2->SetFileName(QFileInfo(FRecentPath).fileName()
        + TranslateMsgQ("msgErrorListFileSuffix", "-bledy") + ".csv");
    if (!SaveDialog2->Execute())
        return;
    const QString name = SaveDialog2->FileName();
    const QByteArray bytes = name.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive)
        ? ErrorListJson(
            ErrorList1->Model(), FRecentPath.toStdString(), FSchemasPath.toStdString(), FRunSeconds)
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
    if (!FFindings || FFindings->Count() == 0 || FReportPath.isEmpty())
        return;
    if (FReportDocument.IsMember()) {
        // The program that writes the layer reads a file by its name, and the member is none.
        MessageDlg(this,
            TranslateMsgQ("msgObjectsOfMember",
                "Obiekty z błędami elementu archiwum zapisuje się z pliku: rozpakuj archiwum, "
                "zwaliduj plik i zapisz jego obiekty."),
            TMsgDlgType::mtInformation, mbOK);
        return;
    }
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
    if (!FFindings || FFindings->Count() == 0 || FReportPath.isEmpty() || FObjectsProgram.empty())
        return;
    const std::vector<FileFindings> request {
        ObjectFindingsOf(*FFindings, FReportPath.toStdString())};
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
        const int left = ButtonSaveReport->geometry().right() + 8;
        ComboReports->setGeometry(left, 8, std::max(120, Panel2->width() - left - 8), 25);
    }
    if (watched == Memo1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (ShowSourceAt(Memo1->cursorForPosition(mouse->position().toPoint()).blockNumber()))
            return true;
    }
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter)
            && ShowSourceAt(Memo1->textCursor().blockNumber()))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TBrimwickFrmMain::RunInBackground(const std::function<void()> &work)
{
    SetCommandsEnabled(false);
    std::exception_ptr error;
    try {
        // The window keeps painting, moving and scrolling; its other commands are disabled.
        RunWithEventLoop(work);
    } catch (...) {
        error = std::current_exception();
    }
    SetCommandsEnabled(true);
    if (FCloseRequested)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    if (error)
        std::rethrow_exception(error);
}

void TBrimwickFrmMain::SetCommandsEnabled(bool enabled)
{
    FBusy = !enabled;
    for (TMenuItem *command : {MenuItemOpenFile, MenuItemSaveReport, MenuItemFind, MenuItemSchemas,
             MenuItemCheckForUpdates, MenuItemAbout})
        command->setEnabled(enabled);
    MenuItemSaveErrorList->setEnabled(enabled && FFindings && FFindings->Count() > 0);
    MenuItemSaveObjects->setEnabled(enabled && FFindings && FFindings->Count() > 0);
    ButtonOpenFile->setEnabled(enabled);
    ButtonSaveReport->setEnabled(enabled && FSaveAllowed);
    if (!enabled)
        FindDialog1->close();
}

void TBrimwickFrmMain::CancelValidation()
{
    if (FRun)
        FRun->cancel = true;
}

void TBrimwickFrmMain::closeEvent(QCloseEvent *event)
{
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
    if (FBusy)
        return;
    event->acceptProposedAction();
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    // The files are validated once the drop is over, so that the file manager that dragged
    // them is not kept waiting; an error ends the series and reaches the error display.
    QMetaObject::invokeMethod(
        this, [this, paths] { OpenDroppedFiles(paths); }, Qt::QueuedConnection);
}

void TBrimwickFrmMain::OpenDroppedFiles(const QStringList &paths)
{
    FDocuments.clear();
    FAddToDocuments = true;
    try {
        for (const QString &path : paths)
            XmlOpen(path);
    } catch (...) {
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
    FSelPos = 0;
    FindDialog1->Execute();
}

void TBrimwickFrmMain::FindDialog1Find()
{
    const QString report = Memo1->Text();
    const QString findText = FindDialog1->FindText();
    FSelPos = FindInReport(report, findText, FindDialog1->MatchCase(), FSelPos);
    if (FSelPos == 0) {
        MessageDlg(FindDialog1,
            QString::fromStdString(
                text::Format(TranslateMsg("msgTextNotFound", "Nie znaleziono \"%s\"."),
                    {findText.toStdString()})),
            TMsgDlgType::mtInformation, mbOK);
        return;
    }
    // The view counts one position per line break where the report text counts CR LF.
    const qsizetype start = FSelPos - 1;
    const qsizetype breaksBefore = report.left(start).count(QChar('\r'));
    const qsizetype breaksInside = report.mid(start, findText.size()).count(QChar('\r'));
    QTextCursor cursor = Memo1->textCursor();
    cursor.setPosition(static_cast<int>(start - breaksBefore));
    cursor.setPosition(static_cast<int>(start - breaksBefore + findText.size() - breaksInside),
        QTextCursor::KeepAnchor);
    Memo1->setTextCursor(cursor);
    Memo1->ensureCursorVisible();
    // The find dialog keeps the focus, so that Enter finds the next match.
    FindDialog1->activateWindow();
}

void TBrimwickFrmMain::MenuItemSchemasClick()
{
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
