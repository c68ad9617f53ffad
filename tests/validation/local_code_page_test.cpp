// The parser's local-code-page conversion: reached by the parser's own calls, and giving the
// library's result for every text.
#include "local_code_page.h"
#include "numbers_document.h"
#include "validator.h"

#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <dlfcn.h>
#include <string>

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

using Transcode = bool (*)(const XMLCh *, char *, XMLSize_t, xc::MemoryManager *);

Transcode LibraryTranscode()
{
    const auto ours = static_cast<Transcode>(&xc::XMLString::transcode);
    Dl_info info {};
    if (::dladdr(reinterpret_cast<void *>(ours), &info) == 0 || !info.dli_sname)
        return nullptr;
    return reinterpret_cast<Transcode>(::dlsym(RTLD_NEXT, info.dli_sname));
}

// Every number of a validated document goes through the conversion defined here, and the
// document's verdict is the library's.
TEST(LocalCodePage, ParserConversionsOfNumbersReachIt)
{
    const testing_helpers::TempDir dir;
    const std::string file = WriteNumbersDocument(dir);

    ValidationOptions options;
    options.threads = 1; // on this thread, whose conversions are counted
    options.useGrammarCache = false;
    const std::uint64_t before = LocalCodePageConversions();
    const ValidationResult result = ValidateFile(file, options);
    const std::uint64_t conversions = LocalCodePageConversions() - before;

    EXPECT_GE(conversions, static_cast<std::uint64_t>(ValidNumbersInDocument));
    EXPECT_TRUE(LocalCodePageWithoutLock());
    ASSERT_EQ(result.status, ValidationStatus::Completed);
    ASSERT_EQ(result.issues.size(), 1u);
    EXPECT_EQ(result.issues[0].line, InvalidNumberLine);
}

TEST(LocalCodePage, SameResultAsTheLibrary)
{
    const Transcode library = LibraryTranscode();
    ASSERT_NE(library, nullptr);
    ASSERT_NE(library, static_cast<Transcode>(&xc::XMLString::transcode));
    struct Case
    {
        std::u16string text;
        XMLSize_t maxChars;
    };
    const Case cases[] = {
        {u"5791651.33", 64},
        {u" -1.5E3\t", 64},
        {u"INF", 3}, // exactly fills the room
        {u"7517911.72", 4}, // longer than the room
        {u"", 8},
        {u"12", 0},
        {u"\uff11\uff12", 64}, // full-width digits
        {u"za\u017c\u00f3\u0142\u0107", 64},
        {u"1.5\u00a0", 64},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        std::string ours(c.maxChars * 4 + 1, '\x7f');
        std::string theirs = ours;
        const bool oursOk = xc::XMLString::transcode(
            c.text.c_str(), ours.data(), c.maxChars, xc::XMLPlatformUtils::fgMemoryManager);
        const bool theirsOk = library(
            c.text.c_str(), theirs.data(), c.maxChars, xc::XMLPlatformUtils::fgMemoryManager);
        EXPECT_EQ(oursOk, theirsOk);
        if (oursOk && theirsOk) {
            EXPECT_STREQ(ours.c_str(), theirs.c_str());
        }
    }
}

} // namespace
