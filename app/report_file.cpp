// A report written to a file, and the name proposed for it.
#include "report_file.h"

#include "file_io.h"
#include "file_path.h"
#include "lang.h"
#include "text.h"
#include "validation_run.h"

#include <QDateTime>
#include <QSaveFile>

#include <stdexcept>

namespace {

[[noreturn]] void ThrowWriteError(const QString &path, const QString &reason)
{
    throw std::runtime_error(
        text::Format(TranslateMsg("msgCannotWriteFile", "Nie można zapisać pliku %s:#13#10%s."),
            {path.toStdString(), reason.toStdString()}));
}

} // namespace

void WriteReportFile(const QString &path, const QString &reportText)
{
    const std::string bytes = text::ToLocaleCharset(reportText.toStdString());
    // The temporary file would be renamed over whatever is there, a device node included.
    if (!IsRegularFileOrAbsent(path.toStdString()))
        ThrowWriteError(path, QStringLiteral("Not a regular file"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        ThrowWriteError(path, file.errorString());
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size()))
        != static_cast<qint64>(bytes.size()))
        ThrowWriteError(path, file.errorString());
    if (!file.commit())
        ThrowWriteError(path, file.errorString());
}

QString ProposedReportName(const QString &recentPath, const QDateTime &now)
{
    // Without a validated file the name is the date alone: a leading dot would hide the file.
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd_hh-mm"));
    const QString name
        = QString::fromStdString(filepath::ExtractFileName(recentPath.toStdString()));
    return name.isEmpty() ? stamp : name + "." + stamp;
}

QString ProposedReportFolder(const QString &recentPath)
{
    // A member of an archive: the archive's folder.
    std::string path = recentPath.toStdString();
    const std::size_t member = path.find("!/");
    if (member != std::string::npos && IsArchiveName(path.substr(0, member)))
        path.resize(member);
    return QString::fromStdString(filepath::ExtractFileDir(path));
}
