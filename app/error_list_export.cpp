// The error list written to a file as shown.
#include "error_list_export.h"

#include "finding_model.h"
#include "json_writer.h"

#include <QSaveFile>

#include <sstream>

// Turns the rows a finding model shows, in the order shown, into CSV or JSON bytes, and writes
// bytes to a file. For CSV, titles and cells alike pass through the quoting here; for JSON, the
// shown findings are copied into a result that a JsonWriter prints. Both forms are built whole in
// memory, and saving them is a separate call that reports its failure.
QString CsvCell(const QString &text)
{
    QString cell = text;
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // The apostrophe is added before the quoting, so it ends up inside the quotes: =A;B becomes
    // "'=A;B".
    if (!cell.isEmpty() && formulaStarts.contains(cell.front()))
        cell.prepend(QLatin1Char('\''));
    if (cell.contains(QLatin1Char(';')) || cell.contains(QLatin1Char('"'))
        || cell.contains(QLatin1Char('\n')) || cell.contains(QLatin1Char('\r'))) {
        // Inner quotes are doubled before the outer ones are added, or those would be doubled too:
        // a"b becomes "a""b".
        cell.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        cell = QLatin1Char('"') + cell + QLatin1Char('"');
    }
    return cell;
}

QByteArray ErrorListCsv(const TFindingModel &model)
{
    QString out;
    const auto line = [&out](const QStringList &cells) {
        QStringList quoted;
        for (const QString &cell : cells)
            quoted << CsvCell(cell);
        out += quoted.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    };
    QStringList titles;
    for (int column = 0; column < TFindingModel::ColumnCount; ++column)
        titles << TFindingModel::ColumnTitle(column);
    line(titles);
    for (const int finding : model.ShownInOrder()) {
        QStringList cells;
        for (int column = 0; column < TFindingModel::ColumnCount; ++column)
            cells << model.CellText(finding, column);
        line(cells);
    }
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

QByteArray ErrorListJson(const TFindingModel &model, const std::string &path,
    const std::string &schemasPath, double seconds)
{
    const TReportFindings *findings = model.Findings();
    ValidationResult shown;
    if (findings) {
        for (const int finding : model.ShownInOrder())
            shown.issues.push_back(findings->issues.Issue(static_cast<std::size_t>(finding)));
    }
    CheckedFile file;
    file.path = path;
    // Validity is judged by all the findings, not by those shown, so a filter that hides every row
    // does not make the file valid.
    file.valid = findings && findings->issues.Empty();
    // Only the address is kept, so shown must live until the writer is done.
    file.result = &shown;
    file.documentSystemId = findings ? findings->document : path;
    file.seconds = seconds;
    std::ostringstream out;
    JsonWriter writer(schemasPath, out);
    writer.File(file);
    writer.End(file.valid ? 1 : 0, file.valid ? 0 : 1, 0, seconds);
    return QByteArray::fromStdString(out.str());
}

bool WriteErrorListFile(const QString &fileName, const QByteArray &bytes, QString &error)
{
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file, and commit puts it in place of the target. Returning
    // before that discards it and leaves an existing file untouched. A short write counts as a
    // failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}
