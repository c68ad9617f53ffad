// The sample with schema errors repeated into a feature collection of many members.
#pragma once

#include "text.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

inline std::string ReadSampleFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The sample's prolog and root start tag, its two members (with their schema errors), and
// its end; members are numbered so that every identifier is its own.
struct Sample
{
    std::string start, members, end;
    Sample()
    {
        const std::string sample
            = ReadSampleFile(std::string(BRIMWICK_TEST_SAMPLES) + "egib-2021-errors.gml");
        const std::size_t first = sample.find("  <gml:featureMember>");
        const std::size_t last = sample.find("</gml:FeatureCollection>");
        start = sample.substr(0, first);
        members = sample.substr(first, last - first);
        end = sample.substr(last);
    }
    std::string Members(int n, bool flat = false) const
    {
        std::string m = text::ReplaceAll(members, "1465.PG1", "1465.PG" + std::to_string(100 + n));
        m = text::ReplaceAll(m, "1465.PG2", "1465.PG" + std::to_string(500 + n));
        // Flat, every member is on one line with the next.
        if (flat) {
            m = text::ReplaceAll(text::ReplaceAll(m, "\r", ""), "\n", "");
            while (m.find("  ") != std::string::npos)
                m = text::ReplaceAll(m, "  ", " ");
            m = text::ReplaceAll(m, "> <", "><");
        }
        return m;
    }
    // A collection of count member pairs; change edits pair i's text.
    std::string Collection(int count, const std::function<void(int, std::string &)> &change = {},
        bool flat = false) const
    {
        std::string doc = start;
        for (int i = 0; i < count; ++i) {
            std::string m = Members(i, flat);
            if (change)
                change(i, m);
            doc += m;
        }
        return doc + end;
    }
};
