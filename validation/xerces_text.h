// Conversions between the parser's UTF-16 strings and the UTF-8 text used everywhere else.
#pragma once

#include "text.h"

#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLException.hpp>

#include <string>
#include <string_view>

// UTF-8 text of a parser string; empty for null. Converted here rather than through a
// transcoder of the parser's, which would be made anew for each string.
inline std::string U8(const XMLCh *s)
{
    if (!s || !*s)
        return {};
    return text::Utf16ToUtf8(std::u16string_view(s));
}

// Parser string of UTF-8 text, owned for its scope.
class XStr
{
public:
    explicit XStr(const std::string &s)
        : FData(reinterpret_cast<const XMLByte *>(s.c_str()), s.size(), "UTF-8")
    {
    }
    const XMLCh *get() const { return FData.str(); }

private:
    XERCES_CPP_NAMESPACE::TranscodeFromStr FData;
};

// The message of the parser's exception being handled, for the debug log; empty for other
// kinds. Only inside a catch block.
inline std::string CaughtParserExceptionText()
{
    try {
        throw;
    } catch (const XERCES_CPP_NAMESPACE::XMLException &e) {
        return U8(e.getMessage());
    } catch (const XERCES_CPP_NAMESPACE::SAXException &e) {
        return U8(e.getMessage());
    } catch (const XERCES_CPP_NAMESPACE::OutOfMemoryException &) {
        return "the parser ran out of memory";
    } catch (...) {
        return {};
    }
}
