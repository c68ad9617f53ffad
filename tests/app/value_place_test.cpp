// The source view's mark on the value a finding is about.
#include "value_place.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *line;
    int column; // as the parser gives it
    const char *attribute;
    TValuePlace expected;
};

TEST(ValuePlace, MarksTheValueBeforeTheParsersColumn)
{
    const Case cases[] = {
        // An element's value: the parser points after the closing tag.
        {"  <egb:rodzaj>XYZ</egb:rodzaj>", 31, "", {15, 3}},
        {"<a>wartość z ogonkami</a>", 26, "", {4, 18}},
        {"<a>x</a><b>long value</b>", 26, "", {12, 10}},
        {"<a></a>", 8, "", {4, 0}},
        // A closing tag that does not end at the column, or a start tag: the column alone.
        {"<a>x</a>  ", 10, "", {10, 1}},
        {"<a x=\"1\">", 10, "", {10, 1}},
        {"</a>", 5, "", {5, 1}},
        {"", 1, "", {1, 1}},
        {"<a/></b>", 9, "", {9, 1}},
        // An attribute's value: the parser points after the start tag.
        {"<p gml:id=\"P.1\" xlink:href='#x'>", 33, "xlink:href", {29, 2}},
        {"<p id = \"abc\" >", 16, "id", {10, 3}},
        {"<p gml:id=\"1\" id=\"22\">", 23, "id", {19, 2}},
        {"<p other=\"1\">", 14, "id", {14, 1}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ValuePlace(QString::fromUtf8(c.line), c.column, QString::fromUtf8(c.attribute)),
            c.expected)
            << c.line;
    }
}

} // namespace
