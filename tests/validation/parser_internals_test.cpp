// What the validation reads from inside Xerces-C's reader, where the library keeps it to its own
// classes: a version of the library that moves any of it fails here.
#include "parser_internals.h"
#include "test_helpers.h"

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/common/GrammarResolver.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

// At each start tag, what the reader's insides say about it.
struct Seen
{
    std::u16string name; // of the element
    std::u16string stackTop; // name of the top of the scanner's element stack
    // Once the element has ended: the top is its parent, with the children read so far, as the
    // checks of content read them.
    std::u16string endTop;
    std::u16string endChildren;
    bool sameScanner = false; // the scanner reached drives the reader
    bool grammarFound = false; // the scanner's grammars hold the document's schema
};

class Watcher : public xc::DefaultHandler
{
public:
    explicit Watcher(xc::SAX2XMLReaderImpl &reader)
        : FReader(reader)
    {
    }
    void startElement(const XMLCh *const, const XMLCh *const localname, const XMLCh *const,
        const xc::Attributes &) override
    {
        Seen seen;
        seen.name = localname;
        xc::XMLScanner *scanner = ScannerOf(FReader);
        if (scanner) {
            seen.sameScanner = scanner->getValidator() == FReader.getValidator()
                && scanner->getDocHandler() == &FReader;
            const xc::ElemStack &stack = ElementStackOf(*scanner);
            if (const xc::ElemStack::StackElem *top
                = stack.isEmpty() ? nullptr : stack.topElement())
                seen.stackTop = top->fThisElement->getBaseName();
            xc::GrammarResolver *grammars = GrammarResolverOf(*scanner);
            seen.grammarFound = grammars && grammars->getGrammar(u"") != nullptr;
        }
        FOpen.push_back(FSeen.size());
        FSeen.push_back(seen);
    }
    void endElement(const XMLCh *const, const XMLCh *const, const XMLCh *const) override
    {
        Seen &seen = FSeen[FOpen.back()];
        FOpen.pop_back();
        xc::XMLScanner *scanner = ScannerOf(FReader);
        const xc::ElemStack &stack = ElementStackOf(*scanner);
        if (const xc::ElemStack::StackElem *top = stack.isEmpty() ? nullptr : stack.topElement()) {
            seen.endTop = top->fThisElement->getBaseName();
            for (XMLSize_t i = 0; i < top->fChildCount; ++i)
                seen.endChildren += std::u16string(top->fChildren[i]->getLocalPart()) + u" ";
        }
    }
    void fatalError(const xc::SAXParseException &e) override
    {
        const std::u16string message = e.getMessage();
        ADD_FAILURE() << "fatal error: " << std::string(message.begin(), message.end());
    }
    const std::vector<Seen> &All() const { return FSeen; }

private:
    xc::SAX2XMLReaderImpl &FReader;
    std::vector<std::size_t> FOpen; // of the elements open, in FSeen
    std::vector<Seen> FSeen;
};

TEST(ParserInternals, ReachTheReadersScannerItsElementStackAndItsGrammars)
{
    testing_helpers::TempDir dir;
    dir.Write("s.xsd",
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
        "<xs:element name=\"r\"><xs:complexType><xs:sequence>"
        "<xs:element name=\"a\" maxOccurs=\"9\"><xs:complexType><xs:sequence>"
        "<xs:element name=\"b\" minOccurs=\"0\"/></xs:sequence></xs:complexType></xs:element>"
        "</xs:sequence></xs:complexType></xs:element></xs:schema>");
    const std::string path = dir.Write("d.xml",
        "<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"s.xsd\">\n<a><b/></a>\n<a/>\n</r>");
    xc::SAX2XMLReaderImpl reader;
    reader.setFeature(xc::XMLUni::fgSAX2CoreValidation, true);
    reader.setFeature(xc::XMLUni::fgXercesSchema, true);
    Watcher watcher(reader);
    reader.setContentHandler(&watcher);
    reader.setErrorHandler(&watcher);
    EXPECT_EQ(ScannerOf(reader) == nullptr, reader.getValidator() == nullptr);
    const std::u16string wide(path.begin(), path.end());
    reader.parse(xc::LocalFileInputSource(wide.c_str()));
    ASSERT_EQ(watcher.All().size(), 4u);
    // Of r, a, b and the last a.
    const std::u16string parents[] = {u"", u"r", u"a", u"r"};
    const std::u16string children[] = {u"", u"a ", u"b ", u"a a "};
    for (std::size_t i = 0; i < 4; ++i) {
        const Seen &seen = watcher.All()[i];
        const std::string name(seen.name.begin(), seen.name.end());
        EXPECT_TRUE(seen.sameScanner) << name;
        EXPECT_EQ(seen.stackTop, seen.name) << name;
        EXPECT_EQ(seen.endTop, parents[i]) << name;
        EXPECT_EQ(seen.endChildren, children[i]) << name;
        EXPECT_TRUE(seen.grammarFound) << name;
    }
}

} // namespace
