#include "app_style.h"
#include "brimwick_application.h"
#include "brimwick_main.h"
#include "find_dialog.h"
#include "lang.h"
#include "modal_watch.h"
#include "url_catcher.h"
#include "vcl_controls.h"
#include "xerces_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QtTest>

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

    // A window whose schemas folder is the shipped set, shown with the given arguments.
    std::unique_ptr<TBrimwickFrmMain> Shown(const QStringList &arguments)
    {
        auto window = std::make_unique<TBrimwickFrmMain>();
        window->SetCommandLine(arguments);
        window->show();
        return window;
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
        QCOMPARE(w->SchemasPath, FCommon.path() + "/Fernhale/Brimwick/Schemas/");
        QCOMPARE(w->MenuItemFind->shortcut(), QKeySequence("Ctrl+F"));
        QCOMPARE(w->MenuItemTools->Caption(), QString::fromUtf8("Narzędzia"));
        QCOMPARE(w->MenuItemAbout->Caption(), QString("O programie..."));
    }

    void commandLineFileIsValidatedBeforeShowing()
    {
        auto w = Shown({Samples + "egib-2021-valid.gml", Samples + "not-well-formed.xml"});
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
        emit w->FindDialog1->Find();
        const qsizetype first = w->SelPos();
        QVERIFY(first > 0);
        QCOMPARE(w->Memo1->textCursor().selectedText(), QString("Numer wiersza"));
        emit w->FindDialog1->Find();
        QVERIFY(w->SelPos() > first);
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

    void cancelKeepsTheProgressLines()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath("big.xml");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("<r>");
        const QByteArray chunk = QByteArray("<e a=\"1\">tekst</e>\n").repeated(10000);
        for (int i = 0; i < 200; ++i)
            out.write(chunk);
        out.write("</r>");
        out.close();
        auto w = Shown({});
        QTimer::singleShot(0, w.get(), [&w] {
            QVERIFY(w->Validating());
            QTest::keyClick(w.get(), Qt::Key_Escape);
        });
        w->XmlOpen(file);
        QCOMPARE(w->Memo1->Lines(),
            QStringList({file, "Trwa walidacja pliku...", "Walidacja przerwana."}));
        QVERIFY(!w->ButtonSaveReport->isEnabled());
        QVERIFY(!w->Validating());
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
        w->Memo1->AdoptDocument(TMemo::PrepareDocument(text, QThread::currentThread()));
        QCOMPARE(w->Memo1->Text(), text);
        w->Memo1->SetText(text);
        QCOMPARE(w->Memo1->Text(), text);
    }

    void schemasCommandCreatesTheFolderChainAndShowsIt()
    {
        QTemporaryDir root;
        auto w = Shown({});
        w->SchemasPath = root.filePath("Public/Fernhale/Brimwick/Schemas/");
        TUrlCatcher catcher({"file"});
        w->MenuItemSchemasClick();
        QVERIFY(QFileInfo(w->SchemasPath).isDir());
        QCOMPARE(catcher.Opened, QList<QUrl> {QUrl::fromLocalFile(w->SchemasPath)});
        // A folder that cannot be made: nothing is shown.
        QFile blocker(root.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        w->SchemasPath = root.filePath("file/Schemas/");
        w->MenuItemSchemasClick();
        QCOMPARE(catcher.Opened.size(), 1);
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
