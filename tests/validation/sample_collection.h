// The sample with schema errors repeated into a feature collection of many members.
#pragma once

#include "text.h"
#include "validation_types.h"

#include <cstdint>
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

// Options that validate a document of the sample's schemas as if it lay beside them (its schema
// locations are relative to them); on more than one thread, in parts of a member each.
inline ValidationOptions SampleOptions(unsigned threads = 1)
{
    ValidationOptions options;
    options.schemasPath = BRIMWICK_TEST_SCHEMAS;
    options.documentSystemId = std::string(BRIMWICK_TEST_SCHEMAS) + "MapaZas2021/doc.gml";
    if (threads > 1) {
        options.threads = threads;
        options.partBytes = 1;
    }
    return options;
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

// The sample's collection of count member pairs with faults of several kinds put into random
// members by a generator seeded with seed: values off their lists, impossible dates, elements
// and attributes the schema does not allow, one or two required elements left out.
inline std::string CollectionWithRandomFaults(const Sample &sample, int count, unsigned seed)
{
    std::uint32_t state = seed * 2654435761u + 1;
    const auto next = [&state](std::uint32_t below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    };
    return sample.Collection(count, [&](int, std::string &m) {
        const auto edit = [&](const std::string &from, const std::string &to) {
            const std::size_t at = m.find(from, next(2) ? 0 : m.size() / 2);
            if (at != std::string::npos)
                m.replace(at, from.size(), to);
        };
        const char *values[] = {"9", "0", "x", ""};
        const char *months[] = {"13", "00", "1"};
        for (std::uint32_t faults = next(4); faults > 0; --faults) {
            switch (next(6)) {
            case 0:
                edit("<egb:rodzajStabilizacji>1<",
                    std::string("<egb:rodzajStabilizacji>") + values[next(4)] + "<");
                break;
            case 1:
                edit("2023-05-", std::string("2023-") + months[next(3)] + "-");
                break;
            case 2:
                edit("<egb:idPunktu>", "<egb:bogus/><egb:idPunktu>");
                break;
            case 3:
                if (faults % 2 == 1) {
                    edit("<egb:spelnienieWarunkowDokl>1</egb:spelnienieWarunkowDokl>", "");
                } else {
                    // Two required elements left out, before the one after them.
                    const std::size_t from = next(2) ? 0 : m.size() / 2;
                    const std::size_t first = m.find("<egb:idPunktu>", from);
                    const std::string last = "</egb:spelnienieWarunkowDokl>";
                    const std::size_t end = m.find(last, from);
                    if (first < end && end != std::string::npos)
                        m.erase(first, end + last.size() - first);
                }
                break;
            case 4:
                edit("<egb:EGB_PunktGraniczny ", "<egb:EGB_PunktGraniczny foo=\"1\" ");
                break;
            default:
                edit("<egb:lokalnyId>", "<egb:lokalnyId>x</egb:lokalnyId><egb:lokalnyId>");
                break;
            }
        }
    });
}
