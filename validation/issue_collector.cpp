// Collects the parser's warnings and errors in order, placed at their lines.
#include "issue_collector.h"

#include "finding_places.h"
#include "xerces_text.h"

#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>

namespace xc = XERCES_CPP_NAMESPACE;

// The list is held by reference and must outlive the collector; issues already in it count towards
// the limit and the check at the root.
IssueCollector::IssueCollector(std::vector<ValidationIssue> &issues)
    : FIssues(issues)
{
}

void IssueCollector::warning(const xc::SAXParseException &e)
{
    const std::string message = U8(e.getMessage());
    const std::string systemId = U8(e.getSystemId());
    // A warning is kept if it has no line, lies outside the document, or its text speaks of a
    // schema or a failed opening.
    if (e.getLineNumber() == 0 || systemId != FDocumentSystemId
        || message.find("schema") != std::string::npos
        || message.find("unable to open") != std::string::npos)
        Add(ValidationIssue::Severity::Warning, e);
}

void IssueCollector::error(const xc::SAXParseException &e)
{
    Add(ValidationIssue::Severity::Error, e);
}

void IssueCollector::fatalError(const xc::SAXParseException &e)
{
    Add(ValidationIssue::Severity::Fatal, e);
}

void IssueCollector::startElement(
    const XMLCh *const, const XMLCh *const, const XMLCh *const, const xc::Attributes &)
{
    if (FRootSeen)
        return;
    // Set before the check, so later elements return at once and the list is examined a single
    // time.
    FRootSeen = true;
    if (FStopIfRootSchemasFail) {
        for (const ValidationIssue &issue : FIssues) {
            // An error in the document itself does not stop the parse here.
            if (issue.severity == ValidationIssue::Severity::Warning
                || issue.systemId != FDocumentSystemId)
                throw RootSchemasFailed {};
        }
    }
}

void IssueCollector::Add(ValidationIssue::Severity severity, const xc::SAXParseException &e)
{
    // fetch_add gives the count before this finding: with a limit of 100, the 101st across the
    // parts throws and is not listed. Fatal errors count too.
    if (FShared && FShared->fetch_add(1, std::memory_order_relaxed) >= FLimit)
        throw PartFindingsPassLimit {};
    // A fatal error is listed even past the limit, and without LimitIssues the list has no bound.
    if (severity != ValidationIssue::Severity::Fatal && FIssues.size() >= FLimit && FUnlisted) {
        ++*FUnlisted;
        // The note belongs to this message, so it is dropped with it; otherwise it would give its
        // kind to the next one.
        FNoted = false;
        return;
    }
    ValidationIssue issue;
    issue.severity = severity;
    issue.line = static_cast<std::int64_t>(e.getLineNumber());
    issue.column = static_cast<std::int64_t>(e.getColumnNumber());
    issue.systemId = U8(e.getSystemId());
    issue.reason = U8(e.getMessage());
    if (FNoted)
        SetFindingKind(issue, FDomain, FCode);
    else
        issue.parserReason = issue.reason;
    FNoted = false;
    PlaceAtParser(issue);
    FIssues.push_back(std::move(issue));
    // Placed by its index once it is in the list.
    if (FPlaces)
        FPlaces->Place(FIssues.size() - 1);
}

void SetFindingKind(ValidationIssue &issue, FindingDomain domain, unsigned code)
{
    issue.kind = FindingKindName(domain, code);
    issue.parameters = MessageParameters(domain, code, issue.reason);
    issue.parserReason = issue.reason;
    const FindingKind *kind = FindFindingKind(domain, code);
    // A negative attributeParameter means the message names no attribute; the size check covers a
    // text that yielded fewer parameters than expected.
    if (kind && kind->attributeParameter >= 0
        && static_cast<std::size_t>(kind->attributeParameter) < issue.parameters.size())
        issue.attribute = issue.parameters[static_cast<std::size_t>(kind->attributeParameter)];
}

void IssueCollector::PlaceAtParser(ValidationIssue &issue) const
{
    if (issue.line <= 0 && FLocator && FLocator->getLineNumber() > 0) {
        issue.line = static_cast<std::int64_t>(FLocator->getLineNumber());
        issue.column = static_cast<std::int64_t>(FLocator->getColumnNumber());
        issue.systemId = FDocumentSystemId;
    }
}
