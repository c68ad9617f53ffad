// Collects the parser's warnings and errors in order, placed at their lines.
#pragma once

#include "finding_kinds.h"
#include "validation_types.h"

#include <xercesc/sax2/DefaultHandler.hpp>

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

class FindingPlaces;

// Thrown through the parser when a schema the root names could not be read.
struct RootSchemasFailed
{
};

// Thrown through the parser of a document's part when the parts together have found more
// findings than are listed.
struct PartFindingsPassLimit
{
};

// Collects every warning, error and fatal error in the parser's order. As the reader's content
// handler it learns where the parser stands and sees the root element (a RootHandoff then
// takes it off the reader).
class IssueCollector : public XERCES_CPP_NAMESPACE::DefaultHandler
{
public:
    explicit IssueCollector(std::vector<ValidationIssue> &issues);

    // A warning counts only where it tells of a schema that could not be found or read:
    // the parser reports those as warnings, and validation without the schema proves nothing.
    // Other warnings (a declaration repeated in a DTD, say) leave the document valid.
    void warning(const XERCES_CPP_NAMESPACE::SAXParseException &e) override;
    void error(const XERCES_CPP_NAMESPACE::SAXParseException &e) override;
    void fatalError(const XERCES_CPP_NAMESPACE::SAXParseException &e) override;
    void setDocumentLocator(const XERCES_CPP_NAMESPACE::Locator *const locator) override
    {
        FLocator = locator;
    }
    void startElement(const XMLCh *const uri, const XMLCh *const localname,
        const XMLCh *const qname, const XERCES_CPP_NAMESPACE::Attributes &attributes) override;

    // The document being parsed: issues without a place of their own are placed where the
    // parser stands in it (a schema that cannot be read, at the element that names it).
    void SetDocument(const std::string &systemId) { FDocumentSystemId = systemId; }
    // Places an issue that has no line of its own where the parser stands in the document.
    void PlaceAtParser(ValidationIssue &issue) const;
    // At the root element, throws RootSchemasFailed when a schema could not be read or held
    // errors of its own: a warning, or an issue in another file than the document.
    void StopIfRootSchemasFail() { FStopIfRootSchemasFail = true; }
    // The domain and code of the message the parser reports next.
    void NoteMessage(FindingDomain domain, unsigned code)
    {
        FDomain = domain;
        FCode = code;
        FNoted = true;
    }
    // Where each issue added is placed in the document, when it is followed.
    void SetPlaces(FindingPlaces *places) { FPlaces = places; }
    // Past limit issues in the list, errors and warnings are counted into unlisted instead of
    // kept. With shared (the findings of all parts of a document), the collector throws
    // PartFindingsPassLimit once those pass the limit.
    void LimitIssues(
        std::size_t limit, std::size_t &unlisted, std::atomic<std::size_t> *shared = nullptr)
    {
        FLimit = limit;
        FUnlisted = &unlisted;
        FShared = shared;
    }

private:
    void Add(ValidationIssue::Severity severity, const XERCES_CPP_NAMESPACE::SAXParseException &e);

    std::vector<ValidationIssue> &FIssues;
    const XERCES_CPP_NAMESPACE::Locator *FLocator = nullptr;
    std::string FDocumentSystemId;
    bool FRootSeen = false;
    bool FStopIfRootSchemasFail = false;
    FindingDomain FDomain = FindingDomain::Xml;
    unsigned FCode = 0;
    bool FNoted = false;
    FindingPlaces *FPlaces = nullptr;
    std::size_t FLimit = MaxListedFindings;
    std::size_t *FUnlisted = nullptr;
    std::atomic<std::size_t> *FShared = nullptr;
};

// Fills in the kind, the parameters and the parser's own text of an issue whose reason is the
// parser's text of a message of that domain and code.
void SetFindingKind(ValidationIssue &issue, FindingDomain domain, unsigned code);
