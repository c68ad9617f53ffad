// A report written to a file, and the name proposed for it.
#pragma once

#include <QDateTime>
#include <QString>

// Writes the report text to a file in the locale's character set (characters it lacks become
// "?"), exactly as given: no byte-order mark, nothing added after the last line. The old file
// is replaced only once the new one is complete. Raises std::runtime_error naming the file and
// the system's reason when the file cannot be written.
void WriteReportFile(const QString &path, const QString &reportText);

// Proposed name of a saved report: the validated file's name, ".", and the date and time;
// before any validation the date and time alone.
QString ProposedReportName(const QString &recentPath, const QDateTime &now);
// Folder proposed for a saved report: the validated file's folder (for a member of an archive,
// the archive's), empty before any.
QString ProposedReportFolder(const QString &recentPath);
