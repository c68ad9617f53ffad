// The results of a run as JUnit XML, the form CI systems show test results in.
#include "junit_writer.h"

#include <QBuffer>
#include <QString>
#include <QXmlStreamWriter>

#include <ostream>

namespace {

// QXmlStreamWriter leaves out the characters that XML 1.0 has no place for (most control
// characters, which a line of a broken file can hold).
QString XmlText(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

QString Seconds(double seconds)
{
    return QString::number(seconds, 'f', 3);
}

} // namespace

JunitWriter::JunitWriter(std::ostream &out)
    : FOut(out)
{
    FOut << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"brimwick-check\">\n";
}

void JunitWriter::File(const CheckedFile &file)
{
    const ValidationResult &result = *file.result;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    xml.setAutoFormatting(true);
    xml.writeStartElement("testsuite");
    xml.writeAttribute("name", XmlText(file.path));
    xml.writeAttribute("tests", "1");
    xml.writeAttribute("failures", file.valid ? "0" : "1");
    xml.writeAttribute("errors", "0");
    xml.writeAttribute("time", Seconds(file.seconds));
    xml.writeStartElement("testcase");
    xml.writeAttribute("classname", "brimwick-check");
    xml.writeAttribute("name", XmlText(file.path));
    xml.writeAttribute("time", Seconds(file.seconds));
    if (!file.valid) {
        std::string lines;
        if (result.status != ValidationStatus::Completed)
            lines += StatusText(result) + '\n';
        for (const ValidationIssue &issue : result.issues) {
            lines += IssueFile(file, issue) + ':' + std::to_string(issue.line) + ':'
                + std::to_string(issue.column) + ": " + SeverityWord(issue.severity) + ": "
                + issue.reason + '\n';
            if (!issue.sourceText.empty())
                lines += "    " + issue.sourceText + '\n';
        }
        xml.writeStartElement("failure");
        xml.writeAttribute("type", "invalid");
        xml.writeAttribute("message",
            result.status != ValidationStatus::Completed
                ? XmlText(StatusText(result))
                : QString("%1 finding(s)").arg(result.issues.size()));
        xml.writeCharacters(XmlText(lines));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    buffer.close();
    FOut << bytes.trimmed().toStdString() << '\n';
    FOut.flush();
}

void JunitWriter::End(std::size_t, std::size_t, double)
{
    FOut << "</testsuites>\n";
    FOut.flush();
}
