#include "app_icons.h"
#include "app_style.h"
#include "archive_writer.h"
#include "brimwick_application.h"
#include "brimwick_main.h"
#include "error_list.h"
#include "find_dialog.h"
#include "lang.h"
#include "language_step.h"
#if BRIMWICK_MAP
#include "map_panel.h"
#include "map_view.h"
#endif
#include "modal_watch.h"
#include "qt_translations.h"
#include "report_file.h"
#include "report_layout.h"
#include "report_view.h"
#include "shfolders.h"
#include "source_view.h"
#include "source_window.h"
#include "test_helpers.h"
#include "url_catcher.h"
#include "vcl_controls.h"
#include "xerces_session.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>
#include <QtTest>

#include <archive.h>

#include <functional>

namespace {

const QString Samples = QStringLiteral(BRIMWICK_TEST_SAMPLES);
const QString Schemas = QStringLiteral(BRIMWICK_TEST_SCHEMAS);

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FCommon;

    // The schemas folder under the test's all-users documents, which holds the shipped set.
    static QString SchemasFolder()
    {
        return QString::fromStdString(SchemasPathFor(CommonDocumentsFolder()));
    }

    // A window whose schemas folder is the given one (the shipped set by default), shown with
    // the given arguments; a file on the command line has been validated when it returns.
    std::unique_ptr<TBrimwickFrmMain> Shown(
        const QStringList &arguments, const QString &schemasPath = SchemasFolder())
    {
        auto window = std::make_unique<TBrimwickFrmMain>(arguments, schemasPath);
        window->show();
        if (!arguments.isEmpty() && QFileInfo(arguments.first()).isFile()) {
            const bool validated = QTest::qWaitFor(
                [&] { return !window->RecentPath().isEmpty() && !window->Busy(); }, 60000);
            if (!validated)
                qWarning("the command-line file was not validated in time");
        }
        return window;
    }

    // A file that takes the parser a while: the window is seen during its validation.
    QString SlowFile(const QTemporaryDir &folder)
    {
        const QString file = folder.filePath("big.xml");
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write("<r>");
        const QByteArray chunk = QByteArray("<e a=\"1\">tekst</e>\n").repeated(10000);
        for (int i = 0; i < 200; ++i)
            out.write(chunk);
        out.write("</r>");
        return file;
    }

    // The report line (0-based) that holds text.
    static int ReportLineOf(const TBrimwickFrmMain &w, const QString &text)
    {
        return static_cast<int>(w.Memo1->Lines().indexOf(text));
    }

private slots:
    void initTestCase()
    {
        QDir(FCommon.path()).mkpath("Fernhale/Brimwick");
        QVERIFY(QFile::link(Schemas, FCommon.filePath("Fernhale/Brimwick/Schemas")));
        qputenv("BRIMWICK_COMMON_DOCUMENTS", FCommon.path().toUtf8());
    }

    void welcomeTextTitleAndMenus()
    {
        auto w = Shown({});
        QCOMPARE(w->windowTitle(), QString("Brimwick 2023"));
        QCOMPARE(w->Memo1->Lines(),
            QStringList({"Brimwick 2023", "",
                QString::fromUtf8("Upuść plik tutaj lub kliknij przycisk "
                                  "\"Wczytaj plik XML\"")}));
        QVERIFY(!w->ButtonSaveReport->isEnabled());
        QVERIFY(w->MenuItemSaveReport->isEnabled());
        QCOMPARE(w->MenuItemFind->shortcut(), QKeySequence("Ctrl+F"));
        QCOMPARE(w->MenuItemTools->Caption(), QString::fromUtf8("Narzędzia"));
        QCOMPARE(w->MenuItemAbout->Caption(), QString("O programie..."));
    }

    void commandLineFileIsValidatedOnceTheWindowIsOnScreen()
    {
        QTemporaryDir folder;
        const QString slow = SlowFile(folder);
        auto w = std::make_unique<TBrimwickFrmMain>(
            QStringList {slow, Samples + "not-well-formed.xml"}, SchemasFolder());
        bool seen = false, onScreen = false, progress = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (seen || !w->Validating())
                return;
            seen = true;
            onScreen = w->windowHandle() && w->windowHandle()->isVisible();
            progress = w->findChild<QWidget *>("ProgressPanel")->isVisible()
                && w->findChild<QPushButton *>("CancelButton")->isVisible();
            w->CancelValidation();
        });
        poll.start(5);
        w->show();
        QTRY_VERIFY_WITH_TIMEOUT(seen && !w->Busy(), 60000);
        QVERIFY(onScreen);
        QVERIFY(progress);

        w = Shown({Samples + "egib-2021-valid.gml", Samples + "not-well-formed.xml"});
        const QString report = w->Memo1->Text();
        QVERIFY2(report.startsWith("Raport z walidacji pliku GML\r\n"), qPrintable(report));
        QVERIFY2(report.contains("Nazwa pliku: egib-2021-valid.gml\r\n"), qPrintable(report));
        QVERIFY2(report.endsWith(QString::fromUtf8("Wynik walidacji: POZYTYWNY\r\n"
                                                   "--------------------------")),
            qPrintable(report));
        QVERIFY(w->ButtonSaveReport->isEnabled());
        QCOMPARE(w->RecentPath(), Samples + "egib-2021-valid.gml");
    }

    void missingCommandLineFileLeavesTheViewEmpty()
    {
        for (const QString &arg : {Samples + "no-such-file.gml", Samples}) {
            auto w = Shown({arg});
            QCOMPARE(w->Memo1->Text(), QString());
            QVERIFY(!w->ButtonSaveReport->isEnabled());
        }
    }

    void findSelectsAndWraps()
    {
        auto w = Shown({Samples + "egib-2021-errors.gml"});
        w->MenuItemFindClick();
        w->FindDialog1->SetFindText(QString::fromUtf8("numer WIERSZA"));
        QVERIFY(QTest::qWaitForWindowActive(w->FindDialog1));
        emit w->FindDialog1->Find();
        const qsizetype first = w->SelPos();
        QVERIFY(first > 0);
        QCOMPARE(w->Memo1->textCursor().selectedText(), QString("Numer wiersza"));
        // The match is selected in the report; the dialog keeps the focus, so that Enter
        // finds the next match.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(w->FindDialog1));
        QVERIFY(
            QApplication::focusWidget() && QApplication::focusWidget()->window() == w->FindDialog1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(w->SelPos() > first);
        QVERIFY(!w->SourceWindow());
        QCOMPARE(w->Memo1->textCursor().selectedText(), QString("Numer wiersza"));
        emit w->FindDialog1->Find();
        QCOMPARE(w->SelPos(), first);
        // The position counts CR LF line breaks as two characters.
        QCOMPARE(w->Memo1->Text().mid(first - 1, 13), QString("Numer wiersza"));
        w->FindDialog1->close();
    }

    void missingPreinstalledSetWarnsFirst()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath("plan2015.gml");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("<a xmlns=\"urn:gugik:specyfikacje:gmlas:modelPodstawowy:1.0\"/>\n");
        out.close();
        auto w = Shown({});
        TBoxRecorder boxes;
        w->XmlOpen(file);
        QCOMPARE(boxes.Shown().size(), size_t(1));
        const TShownBox &box = boxes.Shown()[0];
        QCOMPARE(box.text,
            QString::fromUtf8("Brak preinstalowanych chematów aplikacyjnych. Wyniki "
                              "walidacji mogą być nieprawidłowe. Aby rozwiązać "
                              "problem, ponownie zainstaluj Brimwick."));
        QCOMPARE(box.title, QString::fromUtf8("Ostrzeżenie"));
        QCOMPARE(box.buttons, QStringList {"&OK"});
        QVERIFY(w->Memo1->Text().startsWith("Raport z walidacji pliku GML"));
    }

    void cancelKeepsTheProgressLines_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click") << "click";
        QTest::newRow("Alt+A") << "alt";
        QTest::newRow("Escape") << "escape";
    }

    // Cancel arrives as the window system delivers it: to the top-level window first.
    void cancelKeepsTheProgressLines()
    {
        QFETCH(QString, how);
        QTemporaryDir folder;
        const QString file = SlowFile(folder);
        auto w = Shown({});
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QStringList liveDuring, deadDuring;
        QTimer::singleShot(0, w.get(), [&] {
            QVERIFY(w->Validating());
            for (TMenuItem *a : {w->MenuItemCopy, w->MenuItemSelectAll, w->MenuItemClose,
                     w->MenuItemOpenFile, w->MenuItemSaveReport, w->MenuItemFind,
                     w->MenuItemSchemas, w->MenuItemCheckForUpdates, w->MenuItemAbout})
                (a->isEnabled() ? liveDuring : deadDuring) << a->objectName();
            if (w->ButtonOpenFile->isEnabled())
                liveDuring << "ButtonOpenFile";
            auto *cancel = w->findChild<QPushButton *>("CancelButton");
            QWindow *window = w->windowHandle();
            if (how == "click") {
                QTest::mouseClick(
                    window, Qt::LeftButton, {}, cancel->mapTo(w.get(), cancel->rect().center()));
            } else if (how == "alt") {
                QTest::keyClick(window, Qt::Key_A, Qt::AltModifier);
            } else {
                QTest::keyClick(window, Qt::Key_Escape);
            }
        });
        w->XmlOpen(file);
        QCOMPARE(w->Memo1->Lines(),
            QStringList({file, "Trwa walidacja pliku...", "Walidacja przerwana."}));
        QCOMPARE(liveDuring, QStringList({"MenuItemCopy", "MenuItemSelectAll", "MenuItemClose"}));
        QVERIFY(!w->ButtonSaveReport->isEnabled());
        QVERIFY(!w->Validating());
        QVERIFY(w->MenuItemOpenFile->isEnabled() && w->ButtonOpenFile->isEnabled());
    }

    void droppedFilesAreValidatedInOrderAndEachReportFreesTheLast()
    {
        auto w = Shown({});
        const QStringList files = {Samples + "not-well-formed.xml",
            Samples + "egib-2021-errors.gml", Samples + "egib-2021-valid.gml"};
        w->OpenDroppedFiles(files);
        QCOMPARE(w->RecentPath(), files.last());
        QVERIFY(w->Memo1->Text().contains("Nazwa pliku: egib-2021-valid.gml\r\n"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Only the report on screen stays: the earlier ones are freed.
        QVERIFY(w->Memo1->findChildren<QTextDocument *>(Qt::FindDirectChildrenOnly).size() <= 1);
    }

    // An archive stands for its .gml and .xml members: each is validated in turn into the
    // report a file of the same bytes gives, named archive!/member; the list of documents
    // gives each verdict and shows a chosen one again; the source view reads the member at its
    // error's line from the bytes that were validated.
    void archiveMembersAreValidatedEachWithItsReport()
    {
        QTemporaryDir folder;
        const auto sample = [](const char *name) {
            QFile in(Samples + name);
            in.open(QIODevice::ReadOnly);
            return in.readAll().toStdString();
        };
        const auto dated = [](QString report) {
            return report.replace(QRegularExpression("\r\nData: [^\r]*"), "\r\nData: -");
        };
        const QString zip = folder.filePath("set.tar.gz");
        testing_helpers::WriteArchive(zip.toStdString(),
            {{"a/egib-2021-errors.gml", sample("egib-2021-errors.gml")},
                {"readme.txt", "not validated"},
                {"a/egib-2021-valid.gml", sample("egib-2021-valid.gml")}},
            archive_write_set_format_pax_restricted, archive_write_add_filter_gzip);
        auto w = Shown({});
        w->XmlOpen(Samples + "egib-2021-errors.gml");
        const QString errorsReport = dated(w->Memo1->Text());
        w->XmlOpen(Samples + "egib-2021-valid.gml");
        const QString validReport = dated(w->Memo1->Text());
        QVERIFY(!w->ComboReports->isVisible());

        // Dropped like a file.
        w->OpenDroppedFiles({zip});
        QCOMPARE(w->RecentPath(), zip + "!/a/egib-2021-valid.gml");
        QCOMPARE(dated(w->Memo1->Text()), validReport);
        QVERIFY(w->ComboReports->isVisible());
        QCOMPARE(w->ComboReports->count(), 2);
        QCOMPARE(w->ComboReports->itemText(0),
            QString::fromUtf8("NEGATYWNY \u2014 ") + zip + "!/a/egib-2021-errors.gml");
        QCOMPARE(w->ComboReports->itemText(1),
            QString::fromUtf8("POZYTYWNY \u2014 ") + zip + "!/a/egib-2021-valid.gml");
        QCOMPARE(w->ComboReports->currentIndex(), 1);

        emit w->ComboReports->activated(0);
        QTRY_COMPARE(w->RecentPath(), zip + "!/a/egib-2021-errors.gml");
        QTRY_VERIFY(!w->Busy());
        QCOMPARE(dated(w->Memo1->Text()), errorsReport);
        QCOMPARE(w->ComboReports->currentIndex(), 0);
        QCOMPARE(w->ComboReports->count(), 2);

        QVERIFY(w->ShowSourceAt(ReportLineOf(*w, "Numer wiersza: 41")));
        TSourceWindow *source = w->SourceWindow();
        QTRY_COMPARE(source->View()->CurrentLine(), std::int64_t {41});
        QVERIFY2(source->windowTitle().endsWith("egib-2021-errors.gml"),
            qPrintable(source->windowTitle()));
        QTRY_COMPARE(source->Notice(), QString());
        const QStringList lines
            = QString::fromStdString(sample("egib-2021-errors.gml")).split("\r\n");
        QCOMPARE(source->View()->LineText(41), lines[40]);
        // The archive changed on disk: the source view still shows the bytes validated.
        QVERIFY(QFile::remove(zip));
        QVERIFY(w->ShowSourceAt(ReportLineOf(*w, "Numer wiersza: 32")));
        QTRY_COMPARE(source->View()->CurrentLine(), std::int64_t {32});
        QCOMPARE(source->View()->LineText(32), lines[31]);
        QCOMPARE(source->Notice(), QString());
        source->close();
        // Saved beside the archive.
        QCOMPARE(ProposedReportFolder(w->RecentPath()), folder.path());
    }

    // A member past the memory bound is validated as it streams: its findings are listed,
    // while the source window and the map, which would need its content again, say why they
    // cannot show it.
    void streamedMemberSaysWhyItIsNotShown()
    {
        QTemporaryDir folder;
        const QString zip = folder.filePath("big.zip");
        std::string big = "<r>\n";
        while (big.size() < (3u << 20) / 2)
            big += "<e>tekst</e>\n";
        big += "<e></r>\n";
        testing_helpers::WriteArchive(
            zip.toStdString(), {{"big.xml", big}}, archive_write_set_format_zip);
        ValidationTuning tuning;
        tuning.heldBytes = 1 << 20;
        TBrimwickFrmMain w({}, SchemasFolder(), tuning);
        w.show();
        w.XmlOpen(zip);
        QCOMPARE(w.RecentPath(), zip + "!/big.xml");
        QVERIFY(w.ErrorList1->isVisible());
        QVERIFY(w.ErrorList1->Model().TotalCount() > 0);
        {
            TBoxRecorder boxes;
            w.OpenSourceAt(0);
            QCOMPARE(boxes.Shown().size(), size_t(1));
            QVERIFY2(boxes.Shown()[0].text.contains(QString::fromUtf8("Rozpakuj go, aby obejrzeć")),
                qPrintable(boxes.Shown()[0].text));
        }
        QVERIFY(!w.SourceWindow() || !w.SourceWindow()->isVisible());
#if BRIMWICK_MAP
        QVERIFY(!w.MapPanel1->isVisible());
        w.MenuItemMap->trigger();
        QVERIFY(!w.MapPanel1->isVisible());
        TBoxRecorder boxes;
        w.MenuItemMap->trigger();
        QCOMPARE(boxes.Shown().size(), size_t(1));
        QVERIFY2(boxes.Shown()[0].text.contains(QString::fromUtf8("na mapie")),
            qPrintable(boxes.Shown()[0].text));
        QVERIFY(w.MenuItemMap->isChecked());
        QVERIFY(!w.MapPanel1->isVisible());
#endif
    }

    // An archive that cannot be read, or that holds no document, is named in a box; the
    // report on screen stays.
    void archiveWithoutDocumentsSaysSo()
    {
        QTemporaryDir folder;
        const QString empty = folder.filePath("other.zip");
        testing_helpers::WriteArchive(
            empty.toStdString(), {{"readme.txt", "x"}}, archive_write_set_format_zip);
        const QString broken = folder.filePath("broken.7z");
        QFile out(broken);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("7z\xbc\xaf\x27\x1c not an archive");
        out.close();
        auto w = Shown({Samples + "egib-2021-valid.gml"});
        const QString before = w->Memo1->Text();
        TBoxRecorder boxes({std::monostate(), std::monostate()});
        w->XmlOpen(empty);
        w->XmlOpen(broken);
        QCOMPARE(boxes.Shown().size(), size_t(2));
        QCOMPARE(boxes.Shown()[0].text,
            QString::fromUtf8("Archiwum %1 nie zawiera plików .gml ani .xml.").arg(empty));
        QCOMPARE(boxes.Shown()[0].icon, QMessageBox::Information);
        QVERIFY2(
            boxes.Shown()[1].text.startsWith(
                QString::fromUtf8("Nie udało się odczytać archiwum %1 do końca: ").arg(broken)),
            qPrintable(boxes.Shown()[1].text));
        QCOMPARE(boxes.Shown()[1].icon, QMessageBox::Critical);
        QCOMPARE(w->Memo1->Text(), before);
        QVERIFY(!w->ComboReports->isVisible());
    }

    void findPositionSurvivesANewReport()
    {
        auto w = Shown({Samples + "egib-2021-errors.gml"});
        w->MenuItemFindClick();
        w->FindDialog1->SetFindText("Numer wiersza");
        emit w->FindDialog1->Find();
        emit w->FindDialog1->Find();
        const qsizetype second = w->SelPos();
        // The valid file's report holds no line number: the search wraps and finds nothing.
        w->XmlOpen(Samples + "egib-2021-valid.gml");
        QCOMPARE(w->SelPos(), second);
        w->FindDialog1->SetFindText("Wynik");
        emit w->FindDialog1->Find();
        QCOMPARE(w->Memo1->Text().mid(w->SelPos() - 1, 5), QString("Wynik"));
        w->FindDialog1->close();
    }

    void memoTextKeepsEveryCharacter()
    {
        auto w = Shown({});
        const QString text = QString::fromUtf8("a\u00A0b\r\nc\u2028d\r\ne");
        w->Memo1->AdoptDocument(LayOutReport(text, QThread::currentThread()));
        QCOMPARE(w->Memo1->Text(), text);
        w->Memo1->SetText(text);
        QCOMPARE(w->Memo1->Text(), text);
    }

    void schemasCommandCreatesTheFolderChainAndShowsIt()
    {
        QTemporaryDir root;
        auto w = Shown({}, root.filePath("Public/Fernhale/Brimwick/Schemas/"));
        TUrlCatcher catcher({"file"});
        w->MenuItemSchemasClick();
        QVERIFY(QFileInfo(w->SchemasPath()).isDir());
        QCOMPARE(catcher.Opened, QList<QUrl> {QUrl::fromLocalFile(w->SchemasPath())});
        // A folder that cannot be made: nothing is shown.
        QFile blocker(root.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        w = Shown({}, root.filePath("file/Schemas/"));
        w->MenuItemSchemasClick();
        QCOMPARE(catcher.Opened.size(), 1);
    }

    // With nothing to show a folder (the test platform has no file manager), a box says so
    // and names the folder.
    void schemasCommandWithoutAFileManagerSaysSo()
    {
        QTemporaryDir root;
        auto w = Shown({}, root.filePath("Schemas/"));
        TBoxRecorder boxes;
        w->MenuItemSchemasClick();
        QCOMPARE(boxes.Shown().size(), size_t(1));
        QVERIFY2(boxes.Shown()[0].text.contains(root.filePath("Schemas")),
            qPrintable(boxes.Shown()[0].text));
    }

    void styleIsLookedUpByName()
    {
        QVERIFY(ApplyAppStyle(*qApp, AppStyleName));
        QVERIFY(qApp->styleSheet().contains("QMainWindow"));
        TBoxRecorder boxes;
        QVERIFY(!ApplyAppStyle(*qApp, "Nowhere Blue"));
        QCOMPARE(boxes.Shown().size(), size_t(1));
        const TShownBox &box = boxes.Shown()[0];
        QCOMPARE(box.text, QString("Style 'Nowhere Blue' not found"));
        QVERIFY(box.buttons.contains("&Close"));
        qApp->setStyleSheet(QString());
    }

    void copyPutsOnlyPlainTextOnTheClipboard()
    {
        auto w = Shown({Samples + "egib-2021-errors.gml"});
        for (const bool byKey : {false, true}) {
            QApplication::clipboard()->clear();
            w->Memo1->selectAll();
            if (byKey)
                QTest::keyClick(w->Memo1, Qt::Key_C, Qt::ControlModifier);
            else
                w->MenuItemCopyClick();
            const QMimeData *data = QApplication::clipboard()->mimeData();
            QVERIFY(data);
            QCOMPARE(data->formats(), QStringList {"text/plain"});
            QVERIFY(data->text().startsWith("Raport z walidacji pliku GML\n"));
        }
    }

    // Under the program's style a disabled menu command looks disabled, and the file dialog's
    // tool buttons have room for their icons.
    void styleShowsDisabledCommandsAndDialogIcons()
    {
        QVERIFY(ApplyAppStyle(*qApp, AppStyleName));
        QMenu menu;
        QAction *live = menu.addAction("Wwwwllll");
        QAction *dead = menu.addAction("Wwwwllll");
        dead->setEnabled(false);
        menu.adjustSize();
        const QImage image = menu.grab().toImage();
        // The lightest pixel of a command's row: its text, on the menu's dark ground.
        auto lightest = [&](QAction *action) {
            int most = 0;
            const QRect row = menu.actionGeometry(action) & image.rect();
            for (int y = row.top(); y <= row.bottom(); ++y)
                for (int x = row.left(); x <= row.right(); ++x)
                    most = std::max(most, QColor(image.pixel(x, y)).lightness());
            return most;
        };
        QVERIFY2(lightest(live) > 200, qPrintable(QString::number(lightest(live))));
        QVERIFY2(lightest(dead) < 170, qPrintable(QString::number(lightest(dead))));

        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (const char *name : {"listModeButton", "detailModeButton", "newFolderButton"}) {
            auto *button = dialog.findChild<QToolButton *>(name);
            QVERIFY(button);
            // The extent of what is drawn on the button's ground.
            const QImage drawn = button->grab().toImage();
            const QRgb ground = drawn.pixel(drawn.width() / 2, 1);
            int left = drawn.width(), right = -1;
            for (int y = 3; y < drawn.height() - 3; ++y)
                for (int x = 3; x < drawn.width() - 3; ++x)
                    if (drawn.pixel(x, y) != ground) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            QVERIFY2(right - left >= 9, name);
        }
        dialog.close();
        qApp->setStyleSheet(QString());
    }

    void minimumSizeKeepsTheMenuBarAndButtonsWhole()
    {
        auto w = Shown({});
        w->resize(70, 130);
        QVERIFY(w->width() >= w->menuBar()->sizeHint().width());
        QVERIFY(w->ButtonSaveReport->geometry().right() < w->Panel2->width());
        QVERIFY(w->Memo1->height() > 0);
    }

    // The open dialog under the Polish interface: Polish texts of Qt's own, each filter
    // showing its patterns once.
    void openDialogIsPolishAndShowsEachPatternOnce()
    {
        auto w = Shown({});
        QStringList filters;
        QString lookIn;
        QTimer::singleShot(50, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            filters = dialog->nameFilters();
            lookIn = dialog->findChild<QLabel *>("lookInLabel")->text();
            dialog->reject();
        });
        w->ButtonOpenFileClick();
        QCOMPARE(filters,
            QStringList({"XML, GML (*.xml *.gml)",
                "Archiwa z plikami XML, GML (*.zip *.7z *.tar *.tar.gz *.tgz *.tar.bz2 *.tar.xz "
                "*.gml.gz *.xml.gz)",
                QString::fromUtf8("Wszystkie pliki (*.*)")}));
        QVERIFY2(!lookIn.isEmpty() && lookIn != "Look in:", qPrintable(lookIn));
        QCOMPARE(QCoreApplication::translate("QWidgetTextControl", "&Copy") == "&Copy", false);
    }

    void englishLanguageFileKeepsTheComposedCaption()
    {
        auto w = Shown({});
        AppLanguage.SetLanguageFile(BRIMWICK_TEST_ENGLISH_LNG);
        TranslateApplicationWindows();
        AppLanguage.SetLanguageFile(std::string());
        QCOMPARE(w->windowTitle(), QString("Brimwick 2023"));
        QCOMPARE(w->ButtonOpenFile->Caption(), QString("Open XML file"));
        QCOMPARE(QtTranslationName("English", BRIMWICK_TEST_ENGLISH_LNG), QString());
    }

    // The language is chosen after the window is built: the error list shown then speaks it.
    void errorListSpeaksTheLanguageChosenAfterTheWindowWasBuilt()
    {
        auto w = Shown({});
        AppLanguage.SetLanguageFile(BRIMWICK_TEST_ENGLISH_LNG);
        w->XmlOpen(Samples + "egib-2021-errors.gml");
        AppLanguage.SetLanguageFile(std::string());
        const auto *grouping = w->findChild<QComboBox *>("ErrorListGrouping");
        QVERIFY(grouping->isVisible());
        QCOMPARE(grouping->itemText(0), QString("No grouping"));
        QCOMPARE(
            w->findChild<QLineEdit *>("ErrorListFilter")->placeholderText(), QString("Filter..."));
    }

    void qtTranslationFollowsTheLanguage()
    {
        QTemporaryDir dir;
        const auto file = [&](const char *name, const QByteArray &bytes) {
            QFile out(dir.filePath(name));
            out.open(QIODevice::WriteOnly);
            out.write(bytes);
            return out.fileName().toStdString();
        };
        const std::string withKey = file("Deutsch.lng", "[Language]\nQtTranslation = de\n");
        const std::string withoutKey = file("Old.lng", "[Messages]\nmsgDate=Date\n");
        QCOMPARE(QtTranslationName("Polski", ""), QString("pl"));
        QCOMPARE(QtTranslationName("Polski", withKey), QString("pl"));
        QCOMPARE(QtTranslationName("Deutsch", withKey), QString("de"));
        QCOMPARE(QtTranslationName("polski", withoutKey), QString());
        QCOMPARE(QtTranslationName("English", ""), QString());
        QVERIFY(!InstallQtTranslation(""));
        QVERIFY(!InstallQtTranslation("xx-none"));
    }

    void iconIsDrawnAtEverySize()
    {
        const QList<QSize> sizes = ApplicationIcon().availableSizes();
        for (const int size : {16, 32, 48, 256})
            QVERIFY(sizes.contains(QSize(size, size)));
    }

    // A double click on an error opens the source window at its line; F8 and Shift+F8 move
    // through the errors.
    void sourceWindowGoesToEachError()
    {
        auto w = Shown({Samples + "egib-2021-errors.gml"});
        // The report, laid out off the window's thread, belongs to the window's thread.
        QCOMPARE(w->Memo1->document()->thread(), w->thread());
        const int second = ReportLineOf(*w, "Numer wiersza: 41");
        QVERIFY(second > 0);
        QVERIFY(!w->ShowSourceAt(ReportLineOf(*w, "Lista błędów: ")));
        const QPoint at
            = w->Memo1->cursorRect(QTextCursor(w->Memo1->document()->findBlockByNumber(second)))
                  .center();
        QTest::mouseDClick(w->Memo1->viewport(), Qt::LeftButton, {}, at);
        TSourceWindow *source = w->SourceWindow();
        QVERIFY(source && source->isVisible());
        QCOMPARE(source->CurrentError(), 1);
        QTRY_COMPARE(source->View()->CurrentLine(), std::int64_t {41});
        QVERIFY(source->windowTitle().contains("egib-2021-errors.gml"));
        QVERIFY(QTest::qWaitForWindowActive(source));
        QTest::keyClick(source->windowHandle(), Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(source->CurrentError(), 0);
        QTRY_COMPARE(source->View()->CurrentLine(), std::int64_t {32});
        QTest::keyClick(source->windowHandle(), Qt::Key_F8);
        QTest::keyClick(source->windowHandle(), Qt::Key_F8);
        QCOMPARE(source->CurrentError(), 1);
        QCOMPARE(source->Notice(), QString());
        // Enter on the first block's reason goes back to it.
        w->Memo1->setTextCursor(QTextCursor(
            w->Memo1->document()->findBlockByNumber(ReportLineOf(*w, "Numer wiersza: 32") + 3)));
        QTest::keyClick(w->Memo1, Qt::Key_Return);
        QCOMPARE(source->CurrentError(), 0);
        // Each error carries where its line begins in the file, as the validation found it.
        QFile sample(Samples + "egib-2021-errors.gml");
        QVERIFY(sample.open(QIODevice::ReadOnly));
        const QByteArray bytes = sample.readAll();
        QCOMPARE(source->Findings().Count(), size_t(2));
        for (std::size_t i = 0; i < source->Findings().Count(); ++i) {
            qint64 start = 0;
            for (qint64 line = 1; line < source->Findings().issues[i].line; ++line)
                start = bytes.indexOf('\n', start) + 1;
            QCOMPARE(source->Findings().LineOffset(i), start);
        }
        source->close();
    }

    // A file whose elements no schema declares is found wanting. One that names no schema, in
    // a namespace of an installed set, is validated against it, which its report says; a fault
    // of a content model stands at the element that broke it: the list names that element, and
    // the source window opens at its line.
    void schemasAndContentFaultsAsTheWindowShowsThem()
    {
        QTemporaryDir folder;
        const auto written = [&](const QString &name, const QByteArray &bytes) {
            QFile out(folder.filePath(name));
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
                qWarning("%s not written", qPrintable(name));
            return out.fileName();
        };
        auto w = Shown({written(
            "bare.xml", "<?xml version=\"1.0\"?>\n<raport>\n  <a>tekst</a>\n</raport>\n")});
        QVERIFY(w->Memo1->Text().endsWith(QString::fromUtf8("Wynik walidacji: NEGATYWNY\r\n"
                                                            "--------------------------")));
        QCOMPARE(w->ErrorList1->Model().ShownCount(), size_t(1));
        QCOMPARE(w->ErrorList1->Model().CellText(0, TFindingModel::Reason),
            QString::fromUtf8("Żaden schemat nie deklaruje elementów tego pliku: nie sprawdzono "
                              "go ze schematem."));

        QFile sample(Samples + "egib-2021-valid.gml");
        QVERIFY(sample.open(QIODevice::ReadOnly));
        QByteArray bytes = sample.readAll();
        bytes = QString::fromUtf8(bytes)
                    .remove(QRegularExpression(" xsi:schemaLocation=\"[^\"]*\""))
                    .toUtf8();
        // The first member without its geometry and point number; the lines stay where they were.
        bytes.replace(bytes.indexOf("<egb:geometria>"), 15, "<!--");
        const qsizetype numberEnd = bytes.indexOf("</egb:idPunktu>");
        bytes.replace(numberEnd, 15, "-->");
        w->XmlOpen(written("unnamed.gml", bytes));
        QTRY_VERIFY(!w->Busy());
        const QString report = w->Memo1->Text();
        QVERIFY2(report.contains(QString::fromUtf8(
                     "Użyty parser XML: MSXML (Microsoft)\r\n\r\nPlik nie wskazuje swoich "
                     "schematów; sprawdzono go zainstalowanymi schematami jego przestrzeni nazw: "
                     "MapaZas2021/EGIB.XSD\r\n\r\nZnaleziono błędy składniowe.")),
            qPrintable(report));
        const TFindingModel &model = w->ErrorList1->Model();
        QCOMPARE(model.ShownCount(), size_t(1));
        QCOMPARE(model.CellText(0, TFindingModel::Line), QString("19"));
        QCOMPARE(model.CellText(0, TFindingModel::Element), QString("egb:spelnienieWarunkowDokl"));
        QCOMPARE(model.CellText(0, TFindingModel::Reason),
            QString::fromUtf8("Element egb:EGB_PunktGraniczny: brakuje wymaganych elementów "
                              "egb:geometria, egb:idPunktu przed egb:spelnienieWarunkowDokl."));
        QVERIFY(w->ShowSourceAt(ReportLineOf(*w, "Numer wiersza: 19")));
        TSourceWindow *source = w->SourceWindow();
        QVERIFY(source && source->isVisible());
        QTRY_COMPARE(source->View()->CurrentLine(), std::int64_t {19});
        source->close();
    }

    // The error list holds the report's findings. A row selected brings the report to its
    // block and an open source window to its line; Enter opens the source window; F8 in the
    // source window steps through the list in the order it shows.
    void errorListLeadsTheReportAndTheSourceWindow()
    {
        auto w = Shown({Samples + "egib-2021-errors.gml"});
        QVERIFY(w->ErrorList1->isVisible());
        const TFindingModel &model = w->ErrorList1->Model();
        QCOMPARE(model.ShownCount(), size_t(2));
        QCOMPARE(model.CellText(1, TFindingModel::Line), QString("41"));
        w->ErrorList1->SelectFinding(1);
        QTextCursor cursor = w->Memo1->textCursor();
        QCOMPARE(cursor.block().text(), QString("2."));
        QVERIFY(cursor.selectedText().contains("Numer wiersza: 41"));
        QVERIFY(!w->SourceWindow());

        w->ErrorList1->View()->setFocus();
        QTest::keyClick(w->ErrorList1->View(), Qt::Key_Return);
        TSourceWindow *source = w->SourceWindow();
        QVERIFY(source && source->isVisible());
        QCOMPARE(source->CurrentError(), 1);
        QTRY_COMPARE(source->View()->CurrentLine(), std::int64_t {41});
        w->ErrorList1->SelectFinding(0);
        QCOMPARE(source->CurrentError(), 0);
        QTRY_COMPARE(source->View()->CurrentLine(), std::int64_t {32});

        // Sorted by line, last first: finding 1 leads the list, so from 0 F8 has nowhere to go
        // and Shift+F8 goes to 1, in the list as well.
        w->ErrorList1->View()->sortByColumn(TFindingModel::Line, Qt::DescendingOrder);
        QVERIFY(QTest::qWaitForWindowActive(source));
        QTest::keyClick(source->windowHandle(), Qt::Key_F8);
        QCOMPARE(source->CurrentError(), 0);
        QTest::keyClick(source->windowHandle(), Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(source->CurrentError(), 1);
        QCOMPARE(w->ErrorList1->CurrentFinding(), 1);
        QCOMPARE(w->Memo1->textCursor().block().text(), QString("2."));
        source->close();

        // A double click in the report selects its finding in the list.
        const int first = ReportLineOf(*w, "Numer wiersza: 32");
        QVERIFY(w->ShowSourceAt(first));
        QCOMPARE(w->ErrorList1->CurrentFinding(), 0);
        w->SourceWindow()->close();

        // A valid file has no list.
        w->XmlOpen(Samples + "egib-2021-valid.gml");
        QVERIFY(!w->ErrorList1->isVisible());
        QVERIFY(!w->MenuItemSaveErrorList->isEnabled());
    }

#if BRIMWICK_MAP
    // The map shows the file's objects beside the report: a finding selected in the list
    // brings its object to the middle, and a click on an object selects its findings.
    void mapFollowsTheListAndTheListTheMap()
    {
        auto w = Shown({Samples + "egib-2021-errors.gml"});
        TMapPanel *map = w->MapPanel1;
        QTRY_VERIFY_WITH_TIMEOUT(!map->Loading(), 20000);
        QVERIFY(map->isVisible());
        TMapView *view = map->View();
        QCOMPARE(view->Objects().Count(), size_t(2));
        QVERIFY2(map->StatusText().contains("EPSG:2178"), qPrintable(map->StatusText()));
        // Both findings lie in the second point; the first has none.
        const int faulty = map->ObjectOf(1);
        QVERIFY(faulty >= 0);
        QCOMPARE(map->ObjectOf(0), faulty);
        const int other = 1 - faulty;
        QVERIFY(view->Faulty(faulty) && !view->Faulty(other));
        QCOMPARE(map->FindingsOf(faulty), (std::vector<int> {0, 1}));

        w->ErrorList1->SelectFinding(1);
        QCOMPARE(view->Selected(), faulty);
        const MapBox box = view->Objects().Box(std::size_t(faulty));
        const QPointF middle = view->ToWidget({box.minX, box.minY});
        QVERIFY(std::abs(middle.x() - view->width() / 2.0) <= 1);
        QVERIFY(map->InfoText().contains("PL.PZGIK.1465.PG2"));

        // The two points lie a centimetre apart: closer, till they stand apart.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(view, Qt::Key_Plus);
        const auto click = [&](int object) {
            const MapBox at = view->Objects().Box(std::size_t(object));
            QTest::mouseClick(
                view, Qt::LeftButton, {}, view->ToWidget({at.minX, at.minY}).toPoint());
        };
        // A valid object, and then the map beside every object, leave no finding selected;
        // the list's row then leads back to its object.
        click(other);
        QCOMPARE(view->Selected(), other);
        QVERIFY2(map->InfoText().contains("PL.PZGIK.1465.PG1"), qPrintable(map->InfoText()));
        QCOMPARE(w->ErrorList1->CurrentFinding(), -1);
        QVERIFY(w->ErrorList1->View()->selectionModel()->selectedRows().isEmpty());
        w->ErrorList1->SelectFinding(1);
        QCOMPARE(view->Selected(), faulty);
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(view->Selected(), -1);
        QCOMPARE(w->ErrorList1->CurrentFinding(), -1);
        QVERIFY(w->ErrorList1->View()->selectionModel()->selectedRows().isEmpty());
        click(faulty);
        QCOMPARE(view->Selected(), faulty);
        QCOMPARE(w->ErrorList1->CurrentFinding(), 0);
        QCOMPARE(w->ErrorList1->View()->selectionModel()->selectedRows().size(), 2);
        QCOMPARE(w->Memo1->textCursor().block().text(), QString("1."));

        // The map can be put away, and a file with nothing to draw has none.
        w->MenuItemMap->trigger();
        QVERIFY(!map->isVisible());
        w->MenuItemMap->trigger();
        QVERIFY(map->isVisible());
        w->XmlOpen(Samples + "not-well-formed.xml");
        QTRY_VERIFY_WITH_TIMEOUT(!map->Loading(), 20000);
        QVERIFY(!map->isVisible());
    }
#endif

#if BRIMWICK_MAP
    // Saving the faulty objects says where they went and how many the layer holds; a file
    // that cannot be written says why.
    void savingObjectsSaysWhatWasWritten()
    {
        auto w = Shown({Samples + "egib-2021-errors.gml"});
        w->SetObjectsProgram(BRIMWICK_TEST_OBJECTS_PROGRAM);
        QTemporaryDir out;
        // The boxes that saving brings up, read and closed. The writing turns the event loop
        // for longer than a box recorder watches, so they are looked for on a timer.
        const auto save = [&](const QString &layer) {
            std::vector<std::pair<QMessageBox::Icon, QString>> boxes;
            QTimer watch;
            watch.setInterval(20);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    boxes.emplace_back(box->icon(), box->text());
                    box->done(QMessageBox::Ok);
                }
            });
            watch.start();
            w->SaveObjectsTo(layer);
            return boxes;
        };
        const QString layer = out.filePath("obiekty.gpkg");
        auto boxes = save(layer);
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].first, QMessageBox::Information);
        // Both findings lie in one object.
        QVERIFY2(boxes[0].second.contains(layer)
                && boxes[0].second.contains(QString::fromUtf8("obiektów: 1.")),
            qPrintable(boxes[0].second));
        QVERIFY(QFileInfo(layer).size() > 0);

        const QString nowhere = out.filePath("brak-folderu/obiekty.gpkg");
        boxes = save(nowhere);
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].first, QMessageBox::Critical);
        QVERIFY2(boxes[0].second.contains(nowhere), qPrintable(boxes[0].second));
        QVERIFY(!QFileInfo::exists(nowhere));
    }
#endif

    // Without the GIS package's program, saving the faulty objects names the package to
    // install and makes no file.
    void savingObjectsWithoutTheProgramNamesThePackage()
    {
        auto w = Shown({Samples + "egib-2021-errors.gml"});
        QTemporaryDir out;
        const QString layer = out.filePath("obiekty.geojson");
        {
            w->SetObjectsProgram({});
            TBoxRecorder boxes;
            w->MenuItemSaveObjectsClick();
            QCOMPARE(boxes.Shown().size(), size_t(1));
            QVERIFY2(
                boxes.Shown()[0].text.contains("brimwick-gis"), qPrintable(boxes.Shown()[0].text));
            QVERIFY(!QFileInfo::exists(layer));
        }
    }

    // The source window counts the errors with their digits grouped, as the error list does.
    void sourceWindowGroupsTheCountsDigits()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("a.xml");
        testing_helpers::WriteFile(path.toStdString(), "<a/>\n");
        const struct
        {
            int total, current;
            const char *shown;
        } cases[] = {{9, 3, "Błąd 4 z 9: wiersz 1"},
            {1000, 999, "Błąd 1\u00A0000 z 1\u00A0000: wiersz 1 ("},
            {100000, 1233, "Błąd 1\u00A0234 z 100\u00A0000: wiersz 1"}};
        for (const auto &c : cases) {
            std::vector<ValidationIssue> issues(static_cast<std::size_t>(c.total));
            for (ValidationIssue &issue : issues)
                issue.line = 1;
            auto findings = std::make_shared<TReportFindings>();
            findings->issues = TKeptFindings(issues);
            findings->lines.resize(issues.size());
            TSourceWindow source(nullptr);
            source.Open(path, StampOf(path.toStdString()), findings, c.current);
            const QString shown = source.findChild<QLabel *>("ErrorPosition")->text();
            QVERIFY2(shown.startsWith(QString::fromUtf8(c.shown)), qPrintable(shown));
        }
    }

    // The source view: text selected and copied, a search that goes round the end and says
    // so, a jump to a line, Escape, and the window beside the main one.
    void sourceViewSearchesSelectsAndCopies()
    {
        auto w = Shown({Samples + "egib-2021-errors.gml"});
        QVERIFY(w->ShowSourceAt(ReportLineOf(*w, "Numer wiersza: 41")));
        TSourceWindow *source = w->SourceWindow();
        QVERIFY(QTest::qWaitForWindowExposed(source));
        QVERIFY(!source->frameGeometry().intersects(w->frameGeometry())
            || w->screen()->availableGeometry().width()
                < w->frameGeometry().width() + source->frameGeometry().width());
        QTRY_COMPARE(source->View()->CurrentLine(), std::int64_t {41});
        // The first opening has lines above the error, as later ones do.
        QVERIFY(source->View()->TopLine() < 41 - source->View()->VisibleRows() / 4);
        // The last error greys its button and says so.
        QVERIFY(!source->findChild<QPushButton *>("NextErrorButton")->isEnabled());
        QVERIFY(source->findChild<QLabel *>("ErrorPosition")
                    ->text()
                    .contains(QString::fromUtf8("ostatni błąd")));

        // A word of the error's line: found there first, then on until the search goes round
        // the file's end and says so.
        const QString word = QStringLiteral("egb:");
        source->ShowFind();
        source->findChild<QLineEdit *>("SourceFindEdit")->setText(word);
        source->Find(1);
        QTRY_VERIFY(source->View()->HasSelection());
        QCOMPARE(source->View()->SelectedText(), word);
        QCOMPARE(source->View()->SelectionStart().line, std::int64_t {41});
        QCOMPARE(source->SearchNote(), QString());
        source->View()->Copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), word);
        bool wrapped = false;
        for (int i = 0; i < 200 && !wrapped; ++i) {
            const TTextPos was = source->View()->SelectionStart();
            source->Find(1);
            QTRY_VERIFY(source->View()->SelectionStart() != was);
            wrapped = source->SearchNote().contains(QString::fromUtf8("od początku"));
        }
        QVERIFY(wrapped);
        QVERIFY(source->View()->SelectionStart().line < 41);
        source->findChild<QLineEdit *>("SourceFindEdit")->setText("no such text anywhere");
        source->Find(1);
        QTRY_VERIFY(source->SearchNote().contains("Nie znaleziono"));

        source->JumpToLine(3);
        QTRY_COMPARE(source->View()->CurrentLine(), std::int64_t {3});
        auto *view = source->findChild<TSourceView *>("SourceView");
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Escape);
        QVERIFY(!source->isVisible());
    }

    void sourceWindowTellsAFileChangedSinceTheValidation()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath("plan.gml");
        QVERIFY(QFile::copy(Samples + "egib-2021-errors.gml", file));
        auto w = Shown({file});
        QFile more(file);
        QVERIFY(more.open(QIODevice::Append));
        more.write("<!-- edited -->\n");
        more.close();
        QVERIFY(w->ShowSourceAt(ReportLineOf(*w, "Numer wiersza: 32")));
        QVERIFY2(w->SourceWindow()->Notice().contains(QString::fromUtf8("zmienił się")),
            qPrintable(w->SourceWindow()->Notice()));
        // The window keeps its layout, the text taken away, and offers a new validation.
        QVERIFY(w->SourceWindow()->View()->isVisible());
        QCOMPARE(w->SourceWindow()->View()->LineText(32), QString());
        auto *again = w->SourceWindow()->findChild<QPushButton *>("RevalidateButton");
        QVERIFY(again && again->isVisible());
        QCOMPARE(again->text(), QString("Zwaliduj ponownie"));
        QFile::remove(file);
        QVERIFY(w->ShowSourceAt(ReportLineOf(*w, "Numer wiersza: 32")));
        QTRY_VERIFY(w->SourceWindow()->Notice().contains("nie ma"));
        QVERIFY(again->isVisible());
        // Validating again reports the missing file.
        QFile::copy(Samples + "egib-2021-valid.gml", file);
        again->click();
        QTRY_VERIFY(!w->Busy() && w->Memo1->Text().contains("POZYTYWNY"));
    }

    // A server that takes the connection and never answers: the window goes on painting,
    // with its commands disabled, and shows the same box afterwards.
    void updateCheckKeepsTheWindowResponsive()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QList<QTcpSocket *> held;
        bool stopHolding = false;
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                if (stopHolding)
                    socket->abort();
                else
                    held << socket;
            }
        });
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        qputenv("BRIMWICK_UPDATE_BASE",
            QStringLiteral("http://127.0.0.1:%1/upd/").arg(server.serverPort()).toUtf8());
        auto w = Shown({});
        bool ranDuringDownload = false, commandsOff = false, progressShown = false;
        std::unique_ptr<TBoxRecorder> boxes;
        QTimer::singleShot(300, [&] {
            ranDuringDownload = !held.isEmpty();
            commandsOff
                = !w->MenuItemCheckForUpdates->isEnabled() && !w->ButtonOpenFile->isEnabled();
            // The wait shows in the progress panel, with the time it has taken.
            progressShown = w->findChild<QWidget *>("ProgressPanel")->isVisible()
                && w->findChild<QLabel *>("ElapsedLabel")
                       ->text()
                       .contains(QString::fromUtf8("Sprawdzanie"))
                && w->findChild<QLabel *>("ElapsedLabel")->text().contains("0:0");
            stopHolding = true;
            // Watched from now on: the event loop turns all the while the download waits.
            boxes = std::make_unique<TBoxRecorder>();
            for (QTcpSocket *socket : held)
                socket->abort();
        });
        w->MenuItemCheckForUpdatesClick();
        qunsetenv("BRIMWICK_UPDATE_BASE");
        QVERIFY(ranDuringDownload);
        QVERIFY(commandsOff);
        QVERIFY(progressShown);
        QVERIFY(!w->findChild<QWidget *>("ProgressPanel")->isVisible());
        QVERIFY(boxes);
        QCOMPARE(boxes->Shown().size(), size_t(1));
        QCOMPARE(boxes->Shown()[0].text, QString::fromUtf8("Nie mogę połączyć się z serwerem"));
        QVERIFY(w->MenuItemCheckForUpdates->isEnabled());
    }

    void errorEscapingAHandlerIsShownTitledWithTheApplication()
    {
        auto w = Shown({});
        TBoxRecorder boxes;
        QTimer::singleShot(0, w.get(), [] { throw std::runtime_error("boom"); });
        QTRY_COMPARE(boxes.Shown().size(), size_t(1));
        const TShownBox &box = boxes.Shown()[0];
        QCOMPARE(box.text, QString("boom"));
        QCOMPARE(box.title, QString("Brimwick 2023"));
        QVERIFY(w->isVisible());
    }
};

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    XercesSession parser;
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
