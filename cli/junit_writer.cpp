// The results of a run as JUnit XML, the form CI systems show test results in.
#include "junit_writer.h"

#include <QBuffer>
#include <QDateTime>
#include <QString>
#include <QXmlStreamWriter>

#include <climits>
#include <ostream>
#include <stdexcept>
#include <unistd.h>

namespace {

// QXmlStreamWriter leaves out the characters that XML 1.0 has no place for (most control
// characters, which a line of a broken file can hold).
QString XmlText(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

// Fixed notation with three decimals and a dot whatever the locale, so 1.23456 becomes "1.235".
QString Seconds(double seconds)
{
    return QString::number(seconds, 'f', 3);
}

std::string HostName()
{
    // The buffer is zero-filled and one byte longer than the length passed, because gethostname
    // need not end a name that it cuts.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || !name[0])
        return "localhost";
    return name;
}

// The findings of an invalid file, one a line with the source text below each.
std::string FindingLines(const CheckedFile &file)
{
    // The result must not be null here: File calls this only after it has ruled that out.
    const ValidationResult &result = *file.result;
    std::string lines;
    // A run that broke off says so first; the findings gathered before the break still follow.
    if (result.status != ValidationStatus::Completed)
        lines += StatusText(result) + '\n';
    for (const ValidationIssue &issue : result.issues) {
        // Line and column are written whatever their values, so a finding without a position reads
        // "name:0:0: error: ...", where GnuWriter leaves the zeros out.
        lines += ShownName(IssueFile(file, issue)) + ':' + std::to_string(issue.line) + ':'
            + std::to_string(issue.column) + ": " + SeverityWord(issue.severity) + ": "
            + issue.reason + '\n';
        if (!issue.sourceText.empty())
            lines += "    " + issue.sourceText + '\n';
    }
    if (result.unlistedIssues > 0)
        lines += UnlistedFindingsText(result) + '\n';
    return lines;
}

} // namespace

// Keeps a reference to out, which must outlive the writer. The host name is asked for once and
// repeated in each suite.
JunitWriter::JunitWriter(std::ostream &out)
    : FOut(out)
    , FSuites(std::tmpfile())
    , FHost(HostName())
{
    if (!FSuites)
        throw std::runtime_error("cannot make a temporary file for the JUnit document");
}

// Counts the file and appends its finished suite to the temporary file. Nothing reaches FOut yet,
// because the root element that End writes first carries the totals.
void JunitWriter::File(const CheckedFile &file)
{
    // A file not read, or read only in part, is an error of the run; a file read and found
    // invalid is a failure.
    const bool error = !file.result || file.result->status == ValidationStatus::FileNotLoaded;
    // Error and failure exclude each other, so a file raises at most one of the two counts. A run
    // that broke off for a reason other than FileNotLoaded is a failure if the file is not valid.
    const bool failure = !error && !file.valid;
    ++FTests;
    FFailures += failure ? 1 : 0;
    FErrors += error ? 1 : 0;

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Each suite gets a writer of its own and no XML declaration: the document may hold only one,
    // which End writes.
    QXmlStreamWriter xml(&buffer);
    xml.setAutoFormatting(true);
    const QString name = XmlText(ShownName(file.path));
    // The start is counted back from now by the time the validation took: with 2.5 seconds, 2500
    // ms are taken off.
    const QString started = QDateTime::currentDateTime()
                                .addMSecs(-static_cast<qint64>(file.seconds * 1000))
                                .toString(Qt::ISODate);
    // Attributes must follow their start element directly, before any child or text is written, so
    // the order of these calls matters.
    xml.writeStartElement("testsuite");
    xml.writeAttribute("name", name);
    xml.writeAttribute("tests", "1");
    xml.writeAttribute("failures", failure ? "1" : "0");
    xml.writeAttribute("errors", error ? "1" : "0");
    xml.writeAttribute("time", Seconds(file.seconds));
    xml.writeAttribute("timestamp", started);
    xml.writeAttribute("hostname", XmlText(FHost));
    xml.writeStartElement("testcase");
    xml.writeAttribute("classname", "brimwick-check");
    xml.writeAttribute("name", name);
    xml.writeAttribute("time", Seconds(file.seconds));
    // Without a result there is only the system's reason to tell. This branch has to come first,
    // as the next one dereferences the result.
    if (!file.result) {
        xml.writeStartElement("error");
        xml.writeAttribute(
            "type", file.problem == TargetProblem::Missing ? "missing" : "unreadable");
        xml.writeAttribute("message", XmlText(file.problemReason));
        xml.writeEndElement();
    } else if (error || failure) {
        const ValidationResult &result = *file.result;
        xml.writeStartElement(error ? "error" : "failure");
        xml.writeAttribute("type", error ? "fileNotLoaded" : "invalid");
        // Findings that were counted but not listed are included: 100 listed and 20 unlisted give
        // "120 finding(s)".
        xml.writeAttribute("message",
            result.status != ValidationStatus::Completed
                ? XmlText(StatusText(result))
                : QString("%1 finding(s)").arg(result.issues.size() + result.unlistedIssues));
        // Source lines may hold "<" and "&"; writeCharacters escapes them.
        xml.writeCharacters(XmlText(FindingLines(file)));
        xml.writeEndElement();
    }
    if (!file.schemasNote.empty())
        xml.writeTextElement("system-out", XmlText(file.schemasNote + '\n'));
    xml.writeEndElement();
    xml.writeEndElement();
    buffer.close();
    // Auto-formatting may put line breaks around the suite; trimming them and adding one keeps the
    // suites exactly one line break apart.
    const QByteArray suite = bytes.trimmed() + '\n';
    if (std::fwrite(suite.constData(), 1, static_cast<std::size_t>(suite.size()), FSuites.get())
        != static_cast<std::size_t>(suite.size()))
        throw std::runtime_error("cannot write the temporary file of the JUnit document");
}

// Call once, after the last File. The caller's three counts are left unused: the attributes come
// from the counts that File kept, which split failures from errors in JUnit's sense.
void JunitWriter::End(std::size_t, std::size_t, std::size_t, double seconds)
{
    FOut << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"brimwick-check\" "
         << "tests=\"" << FTests << "\" failures=\"" << FFailures << "\" errors=\"" << FErrors
         << "\" time=\"" << Seconds(seconds).toStdString() << "\">\n";
    // Besides going back to the start, the rewind is what C requires between writing to a stream
    // and reading from it.
    std::rewind(FSuites.get());
    // Copying in blocks of 65,536 bytes keeps memory use the same however long the run was.
    char block[1 << 16];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, FSuites.get())) > 0;)
        FOut.write(block, static_cast<std::streamsize>(n));
    FOut << "</testsuites>\n";
    FOut.flush();
}
