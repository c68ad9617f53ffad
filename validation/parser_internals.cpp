// Reaches the parts of a reader that Xerces-C keeps to its own classes.
#include "parser_internals.h"

#include <xercesc/framework/XMLValidator.hpp>

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

// A validator offers its scanner to its own kind only.
struct ScannerAccess : xc::XMLValidator
{
    static xc::XMLScanner *Of(xc::XMLValidator &validator)
    {
        using Getter = xc::XMLScanner *(xc::XMLValidator::*)();
        const Getter get = &ScannerAccess::getScanner;
        return (validator.*get)();
    }
};

struct ElementStackAccess : xc::XMLScanner
{
    static const xc::ElemStack &Of(xc::XMLScanner &scanner)
    {
        return scanner.*(&ElementStackAccess::fElemStack);
    }
};

} // namespace

xc::XMLScanner *ScannerOf(xc::SAX2XMLReaderImpl &reader)
{
    xc::XMLValidator *validator = reader.getValidator();
    return validator ? ScannerAccess::Of(*validator) : nullptr;
}

const xc::ElemStack &ElementStackOf(xc::XMLScanner &scanner)
{
    return ElementStackAccess::Of(scanner);
}

xc::GrammarResolver *GrammarResolverOf(xc::XMLScanner &scanner)
{
    struct Access : xc::XMLScanner
    {
        static xc::GrammarResolver *Of(xc::XMLScanner &scanner)
        {
            return scanner.*(&Access::fGrammarResolver);
        }
    };
    return Access::Of(scanner);
}
