/*
 * Checks the search in a report's text and the writing of reports to disk. The search cases are a
 * table run through one parameterised test, which calls FindInReport once for each row. The saving
 * tests each work in a temporary folder of their own and read the result back as raw bytes, so a
 * lost line break or a changed encoding shows. They also look at what a failed write leaves
 * behind, and at the name and folder proposed for a new report.
 */
#include "report_file.h"
#include "report_find.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <sys/stat.h>

namespace {

struct FindCase
{
    // Becomes the suffix of the test's name, so it has to be unique and made of ASCII letters,
    // digits or underscores.
    const char *name;
    QString text;
    QString findText;
    bool matchCase;
    // Counts from 1, as the result does; 0 means that nothing is selected and the search starts at
    // the top.
    qsizetype selPos;
    // Position of the match counted from 1, or 0 when there is none: in "abc\r\nxbcx" the "bc" at
    // index 1 gives 2 and the one at index 6 gives 7, CR and LF counting as one character each.
    qsizetype expected;
};

class FindTest : public ::testing::TestWithParam<FindCase>
{
};

TEST_P(FindTest, SearchesDownwardsAndWrapsToTheTop)
{
    const FindCase &c = GetParam();
    EXPECT_EQ(FindInReport(c.text, c.findText, c.matchCase, c.selPos), c.expected);
}

// In OverlapWrapsBack the search resumes after the whole selected match, at index 2 of "aaa",
// where "aa" no longer fits; so it wraps to 1 and does not report the overlapping match at 2.
INSTANTIATE_TEST_SUITE_P(Cases, FindTest,
    ::testing::Values(FindCase {"FromTheTop", "abc\r\nxbcx", "bc", false, 0, 2},
        FindCase {"Continues", "abc\r\nxbcx", "bc", false, 2, 7},
        FindCase {"WrapsAfterTheLast", "abc\r\nxbcx", "bc", false, 7, 2},
        FindCase {"AsciiFoldingOnly", QString::fromUtf8("x Błąd"), QString::fromUtf8("błąd"), false,
            0, 3},
        FindCase {"PolishLettersMustMatch", QString::fromUtf8("x BŁĄD"), QString::fromUtf8("błąd"),
            false, 0, 0},
        FindCase {"MatchCase", QString::fromUtf8("x Błąd"), QString::fromUtf8("błąd"), true, 0, 0},
        FindCase {"OverlapWrapsBack", "aaa", "aa", false, 1, 1},
        FindCase {"NotFound", "abc", "z", false, 0, 0},
        FindCase {"NotFoundWhileContinuing", "abc", "z", false, 2, 0},
        FindCase {"OldPositionBeyondNewText", "ab", "b", false, 50, 2},
        FindCase {"EmptySearchText", "abc", "", false, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST(SaveReport, WritesTheTextExactly)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    QTemporaryDir dir;
    const QString path = dir.filePath("raport.txt");
    const QString text = QString::fromUtf8("Raport\r\nBłąd źródła\r\n--------------------------");
    WriteReportFile(path, text);
    EXPECT_EQ(ReadAll(path), text.toUtf8());
}

TEST(SaveReport, FailedWriteRaisesAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("raport.txt");
    WriteReportFile(path, "old");
    EXPECT_THROW(WriteReportFile(dir.filePath("missing/raport.txt"), "x"), std::runtime_error);
    // A folder in place of the file cannot be replaced.
    QDir(dir.path()).mkdir("taken");
    // Written out instead of EXPECT_THROW because the message is checked too: it must name the
    // path that failed.
    try {
        WriteReportFile(dir.filePath("taken"), "x");
        ADD_FAILURE() << "writing over a folder succeeded";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("taken"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadAll(path), QByteArray("old"));
    // Neither failed write may leave a stray file beside the report; the filter leaves out the
    // folder "taken".
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {"raport.txt"});
}

TEST(SaveReport, OnlyRegularFilesAreWritten)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fifo, dir.filePath("to-fifo.txt")));
    EXPECT_THROW(WriteReportFile(dir.filePath("to-fifo.txt"), "x"), std::runtime_error);
    // Had the write replaced the link's target, a regular file would stand here.
    EXPECT_EQ(std::filesystem::status(fifo.toStdString()).type(), std::filesystem::file_type::fifo);
    EXPECT_TRUE(QFileInfo(dir.filePath("to-fifo.txt")).isSymLink());
    // A link to a report is followed, as before.
    WriteReportFile(dir.filePath("old.txt"), "old");
    ASSERT_TRUE(QFile::link(dir.filePath("old.txt"), dir.filePath("link.txt")));
    WriteReportFile(dir.filePath("link.txt"), "new");
    EXPECT_EQ(ReadAll(dir.filePath("old.txt")), QByteArray("new"));
    EXPECT_TRUE(QFileInfo(dir.filePath("link.txt")).isSymLink());
}

TEST(SaveReport, ProposedNameAndFolderFollowTheValidatedFile)
{
    // The 59 seconds are dropped, not rounded up: 14:03:59 gives 14-03.
    const QDateTime when(QDate(2024, 5, 17), QTime(14, 3, 59));
    EXPECT_EQ(ProposedReportName("/dane/mapa.gml", when), "mapa.gml.2024-05-17_14-03");
    EXPECT_EQ(ProposedReportFolder("/dane/mapa.gml"), "/dane");
    // Without a validated file the name is the time alone, with no leading dot.
    EXPECT_EQ(
        ProposedReportName("", QDateTime(QDate(2025, 1, 2), QTime(9, 5))), "2025-01-02_09-05");
    EXPECT_EQ(ProposedReportFolder(""), "");
    EXPECT_EQ(ProposedReportFolder("/plan.xml"), "/");
}

} // namespace
