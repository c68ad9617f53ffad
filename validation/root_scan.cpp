// Reads the schema locations named on a document's root element, without validating.
#include "root_scan.h"

#include "debug_log.h"
#include "file_source.h"
#include "xerces_text.h"

#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <algorithm>

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

// Parses a document only as far as its root's start tag and leaves the parser by throwing StopScan
// from a handler, which the callers catch as a normal end. ScanRoot, by name or by descriptor,
// collects the root's namespaces, schema locations and content offset through RootScanner;
// IsSchemaDocument only asks whether the root is xs:schema. Both set the reader up with
// ReadOnlyTheStart before parsing. What a handler stored before the throw is the result, so it has
// to write everything first.
struct StopScan
{
};

class RootScanner : public xc::DefaultHandler
{
public:
    RootScanner(RootSchemaLocations &found, const xc::SAX2XMLReaderImpl &reader)
        : FFound(found)
        , FReader(reader)
    {
    }
    // A document type comes before the root, so the scan ends here with usable not yet set.
    void startDTD(const XMLCh *const, const XMLCh *const, const XMLCh *const) override
    {
        throw StopScan {};
    }
    // Comes for each namespace the root's start tag declares, before the root itself.
    void startPrefixMapping(const XMLCh *const, const XMLCh *const uri) override { Note(U8(uri)); }
    void startElement(const XMLCh *const uri, const XMLCh *const, const XMLCh *const,
        const xc::Attributes &attributes) override
    {
        const std::string own = U8(uri);
        // Moves the root's own namespace to the front, the others keeping their order: with a, b,
        // c declared and a root in b, the list becomes b, a, c. A root without a namespace leaves
        // the list as it is.
        std::erase(FFound.namespaces, own);
        if (!own.empty())
            FFound.namespaces.insert(FFound.namespaces.begin(), own);
        const XMLCh *pairs = attributes.getValue(
            xc::SchemaSymbols::fgURI_XSI, xc::SchemaSymbols::fgXSI_SCHEMALOCATION);
        if (pairs) {
            std::vector<std::string> words;
            const std::string all = U8(pairs);
            std::size_t pos = 0;
            while ((pos = all.find_first_not_of(" \t\r\n", pos)) != std::string::npos) {
                // The last word has no white space after it; the search then gives npos, which min
                // turns into the text's length.
                const std::size_t end = std::min(all.find_first_of(" \t\r\n", pos), all.size());
                words.push_back(all.substr(pos, end - pos));
                pos = end;
            }
            // Four words make two pairs; three end the scan before any pair is stored and before
            // usable is set.
            if (words.size() % 2 != 0)
                throw StopScan {}; // an odd list is reported by the validating parse
            for (std::size_t i = 0; i < words.size(); i += 2)
                FFound.pairs.emplace_back(words[i], words[i + 1]);
        }
        FFound.noNamespace = U8(attributes.getValue(
            xc::SchemaSymbols::fgURI_XSI, xc::SchemaSymbols::fgXSI_NONAMESPACESCHEMALOCATION));
        // Has to be read during this event, while the parser stands at the root's start tag.
        FFound.contentOffset = FReader.getSrcOffset();
        // Set last, so that every earlier stop leaves it unset.
        FFound.usable = true;
        throw StopScan {};
    }
    // Ends the scan quietly at malformed text, without the log entry that other exceptions get in
    // Scan.
    void fatalError(const xc::SAXParseException &) override { throw StopScan {}; }

private:
    void Note(const std::string &ns)
    {
        // Two prefixes may be bound to one namespace, and xmlns="" gives an empty one; neither
        // adds an entry. The rest stay in the order they are reported.
        if (!ns.empty()
            && std::find(FFound.namespaces.begin(), FFound.namespaces.end(), ns)
                == FFound.namespaces.end())
            FFound.namespaces.push_back(ns);
    }

    RootSchemaLocations &FFound;
    const xc::SAX2XMLReaderImpl &FReader;
};

// Tells whether the root element is xs:schema, and stops.
class SchemaRootScanner : public xc::DefaultHandler
{
public:
    void startElement(const XMLCh *const uri, const XMLCh *const localName, const XMLCh *const,
        const xc::Attributes &) override
    {
        // Compares namespace and local name, so the prefix the document chose does not matter.
        FSchema = xc::XMLString::equals(uri, xc::SchemaSymbols::fgURI_SCHEMAFORSCHEMA)
            && xc::XMLString::equals(localName, xc::SchemaSymbols::fgELT_SCHEMA);
        throw StopScan {};
    }
    void fatalError(const xc::SAXParseException &) override { throw StopScan {}; }
    bool Schema() const { return FSchema; }

private:
    bool FSchema = false;
};

// A reader that reads no more than the document's start: no validation, no document type
// or entity read from elsewhere.
void ReadOnlyTheStart(xc::SAX2XMLReaderImpl &reader)
{
    // The handlers depend on this: the root's namespace and local name, and the prefix mappings,
    // come from namespace processing.
    reader.setFeature(xc::XMLUni::fgSAX2CoreNameSpaces, true);
    reader.setFeature(xc::XMLUni::fgSAX2CoreValidation, false);
    reader.setFeature(xc::XMLUni::fgXercesLoadExternalDTD, false);
    reader.setFeature(xc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
}

RootSchemaLocations Scan(xc::InputSource &source)
{
    RootSchemaLocations found;
    try {
        xc::SAX2XMLReaderImpl reader;
        ReadOnlyTheStart(reader);
        // getSrcOffset, called when the root starts, works only if offsets were being calculated
        // from the beginning of the parse.
        reader.setFeature(xc::XMLUni::fgXercesCalculateSrcOfs, true);
        RootScanner scanner(found, reader);
        reader.setContentHandler(&scanner);
        reader.setErrorHandler(&scanner);
        // startDTD is a lexical event and would not reach the scanner through the content handler.
        reader.setLexicalHandler(&scanner);
        reader.parse(source);
    } catch (const StopScan &) {
    } catch (...) {
        // The document is then validated as one naming no schema at its root.
        DebugLogCaught("Root not read", {}, CaughtParserExceptionText);
        // Overrides whatever was gathered, so a failed read never passes as a usable result.
        found.usable = false;
    }
    return found;
}

} // namespace

RootSchemaLocations ScanRoot(const std::string &fileName, const std::string &systemId)
{
    FileInputSource source(fileName, systemId);
    return Scan(source);
}

RootSchemaLocations ScanRoot(int fd, const std::string &systemId)
{
    FileInputSource source(fd, systemId);
    return Scan(source);
}

bool IsSchemaDocument(const std::string &path)
{
    SchemaRootScanner scanner;
    try {
        xc::SAX2XMLReaderImpl reader;
        ReadOnlyTheStart(reader);
        reader.setContentHandler(&scanner);
        reader.setErrorHandler(&scanner);
        FileInputSource source(path, path, nullptr, true);
        reader.parse(source);
    } catch (const StopScan &) {
    } catch (...) {
        // A file that cannot be opened or read counts as no schema, and the caller sees no
        // exception.
        return false;
    }
    // Still false when the text broke off before a root element was reported.
    return scanner.Schema();
}
