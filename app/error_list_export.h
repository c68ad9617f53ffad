// The error list written to a file as shown (filtered and sorted): CSV for spreadsheets or
// JSON in the terminal program's format.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>

class TFindingModel;

// One cell of a CSV line: quoted when it holds the separator, a quote or a line break, and
// led by an apostrophe when it begins as a formula would (=, +, -, @, a tab or a CR), so that
// no spreadsheet runs it.
QString CsvCell(const QString &text);

// The list as CSV: UTF-8 with a byte-order mark, ';' between cells, CR LF between lines, the
// column titles first.
QByteArray ErrorListCsv(const TFindingModel &model);

// The list as the terminal program's JSON document of one file: the user's file, the schemas
// folder and the time the validation took.
QByteArray ErrorListJson(const TFindingModel &model, const std::string &path,
    const std::string &schemasPath, double seconds);

// Writes bytes to the file whole or not at all; false with the reason in error.
bool WriteErrorListFile(const QString &fileName, const QByteArray &bytes, QString &error);
