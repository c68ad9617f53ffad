// Writes large GML files shaped like real base-map exports of the 2021 schema set: land and
// building register points and land-use contours, topographic buildings and water pipes, with
// identifiers, dates, code values and coordinates (which make up most of the bytes, as in real
// data). UTF-8 with CR LF line ends. Valid against the installed schemas unless errors are asked
// for; then exactly that many schema errors are spread evenly through the file, one per slot
// (bad identifier pattern, bad date, bad code value, bad integer), so that each validator reports
// each of them once.
//
//   gml-generator --size 500M [--errors N] [--seed N] [--with SHAPES] [--lean] OUTPUT
//
// --lean writes small objects, as a district of many points has them: mostly boundary points
// without their optional fields, short pipes and small contours and buildings, and no indentation
// at the starts of lines; a file holds about twice as many objects as without it.
//
// --with takes a comma-separated list of shapes that real files also have, for tests that
// compare validations of the same file made in different ways:
//   bounded-by       the collection's envelope first, before the members
//   feature-members  all features in one gml:featureMembers instead of a gml:featureMember each
//   markup           comments, processing instructions and CDATA sections inside features that
//                    hold member start and end tags as text
//   duplicate-ids    every 50th feature takes the gml:id of a feature written long before it
//   fatal            a mismatched end tag in the middle of the file
//   doctype          a document type with an internal subset and an entity used in the features
//
// The file is written under a temporary name and renamed when complete.

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace {

const char *const Usage
    = "usage: gml-generator --size BYTES[K|M|G] [--errors N] [--seed N] [--with SHAPES] [--lean] "
      "OUTPUT\n"
      "shapes: bounded-by, feature-members, markup, duplicate-ids, fatal, doctype\n";

// Small fast deterministic generator (xorshift64*).
class Random
{
public:
    explicit Random(std::uint64_t seed)
        : FState(seed * 0x9E3779B97F4A7C15ull + 1)
    {
    }
    std::uint64_t Next()
    {
        FState ^= FState >> 12;
        FState ^= FState << 25;
        FState ^= FState >> 27;
        return FState * 0x2545F4914F6CDD1Dull;
    }
    // A value from 0 to n - 1.
    std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>((Next() >> 32) % n); }

private:
    std::uint64_t FState;
};

struct FileCloser
{
    void operator()(std::FILE *f) const { std::fclose(f); }
};

// Output buffered in large blocks.
class Output
{
public:
    // Lean output drops the spaces that start its lines.
    Output(std::FILE *file, bool lean)
        : FFile(file)
        , FLean(lean)
    {
        FBuffer.reserve(BlockSize + 64 * 1024);
    }
    void Put(std::string_view s) { FBuffer.append(s); }
    void Put(char c) { FBuffer.push_back(c); }
    void Int(std::uint64_t v)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
        FBuffer.append(digits, end);
    }
    // A non-negative number given in hundredths, written with two decimals.
    void Fixed2(std::uint64_t hundredths)
    {
        Int(hundredths / 100);
        const auto cents = static_cast<unsigned>(hundredths % 100);
        const char frac[3]
            = {'.', static_cast<char>('0' + cents / 10), static_cast<char>('0' + cents % 10)};
        FBuffer.append(frac, 3);
    }
    void Line(std::string_view s)
    {
        FBuffer.append(s);
        FBuffer.append("\r\n");
    }
    void Eol() { FBuffer.append("\r\n"); }
    // Flushes a full block; returns false on a write failure.
    bool Drain(bool all)
    {
        if (FBuffer.size() < BlockSize && !all)
            return true;
        if (FLean)
            DropIndentation();
        const std::size_t n = std::fwrite(FBuffer.data(), 1, FBuffer.size(), FFile);
        FWritten += n;
        const bool ok = n == FBuffer.size();
        FBuffer.clear();
        return ok;
    }
    std::uint64_t Size() const { return FWritten + FBuffer.size(); }

private:
    void DropIndentation()
    {
        std::size_t to = 0;
        bool lineStart = FAtLineStart;
        for (const char c : FBuffer) {
            if (c == ' ' && lineStart)
                continue;
            lineStart = c == '\n';
            FBuffer[to++] = c;
        }
        FBuffer.resize(to);
        FAtLineStart = lineStart;
    }

    static constexpr std::size_t BlockSize = 4u << 20;
    std::FILE *FFile;
    bool FLean;
    bool FAtLineStart = true;
    std::string FBuffer;
    std::uint64_t FWritten = 0;
};

constexpr std::string_view Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
constexpr std::string_view DocumentType
    = "<!DOCTYPE gml:FeatureCollection [\r\n  <!ENTITY uwaga \"Znak graniczny\">\r\n]>\r\n";
constexpr std::string_view Header
    = "<gml:FeatureCollection xmlns:gml=\"http://www.opengis.net/gml/3.2\" "
      "xmlns:egb=\"ewidencjaGruntowIBudynkow:1.0\" "
      "xmlns:ot=\"bazaDanychObiektowTopograficznych500:1.0\" "
      "xmlns:ges=\"geodezyjnaEwidencjaSieciUzbrojeniaTerenu:1.0\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:xlink=\"http://www.w3.org/1999/xlink\" gml:id=\"PL.PZGIK.1465.FC\" "
      "xsi:schemaLocation=\"ewidencjaGruntowIBudynkow:1.0 EGIB_1.10.XSD "
      "bazaDanychObiektowTopograficznych500:1.0 BDOT500-1.3.XSD "
      "geodezyjnaEwidencjaSieciUzbrojeniaTerenu:1.0 GESUT_1.3.XSD "
      "http://www.opengis.net/gml/3.2 http://schemas.opengis.net/gml/3.2.1/gml.xsd\">\r\n";

constexpr std::string_view OfuCodes[]
    = {"R", "S", "Ł", "Ps", "Br", "W", "Ls", "Lz", "B", "Ba", "Bi", "dr", "Tk", "N", "Wp"};
constexpr std::string_view Notes[] = {
    "Punkt przy ulicy Źródlanej, ogrodzenie żółte",
    "Granica wznowiona na podstawie operatu z 1998 r.",
    "Znak graniczny uszkodzony, zastąpiony nowym",
    "Pomiar GNSS RTK, sieć ASG-EUPOS",
};

// Which slots of a feature carry an injected error.
struct Faults
{
    bool id = false; // identifier that breaks its pattern
    bool date = false; // impossible date
    bool code = false; // value outside its code list
    bool count = false; // integer field with a word in it, or a second code value
    bool version = false; // impossible version date, where a feature has no integer field
    int Count() const { return id + date + code + count + version; }
};
constexpr int SlotsPerFeature = 4;

// Shapes of the file asked for with --with.
struct Shapes
{
    bool boundedBy = false;
    bool featureMembers = false;
    bool markup = false;
    bool duplicateIds = false;
    bool fatal = false;
    bool doctype = false;
    bool lean = false; // small objects, see --lean
};

class Generator
{
public:
    Generator(Output &out, std::uint64_t seed, const Shapes &shapes)
        : FOut(out)
        , FRandom(seed)
        , FShapes(shapes)
    {
    }

    // Writes feature number n with the given faults; broken, it ends with a mismatched tag.
    void Feature(std::uint64_t n, const Faults &faults, bool broken = false)
    {
        // Mix as in a district export: many contours and points, fewer buildings and pipes.
        static constexpr char Mix[] = "KKKPPPPBBW";
        // Lean: a district of points, with a few short lines and small areas.
        static constexpr char LeanMix[] = "PPPPPPPWWKKB";
        const auto kind
            = FShapes.lean ? LeanMix[n % (sizeof LeanMix - 1)] : Mix[n % (sizeof Mix - 1)];
        if (!FShapes.featureMembers)
            FOut.Line("  <gml:featureMember>");
        if (FShapes.markup) {
            FOut.Line("    <!-- </gml:featureMember><gml:featureMember> -->");
            FOut.Line("    <?przetworzono </gml:featureMember>?>");
        }
        if (broken)
            FOut.Line("    <egb:EGB_PunktGraniczny></egb:EGB_KonturUzytkuGruntowego>");
        switch (kind) {
        case 'P':
            BoundaryPoint(n, faults);
            break;
        case 'K':
            LandUseContour(n, faults);
            break;
        case 'B':
            Building(n, faults);
            break;
        default:
            WaterPipe(n, faults);
            break;
        }
        if (!FShapes.featureMembers)
            FOut.Line("  </gml:featureMember>");
    }

private:
    void Open(std::string_view element, std::string_view kind, std::uint64_t n)
    {
        FOut.Put("    <");
        FOut.Put(element);
        FOut.Put(" gml:id=\"PL.PZGIK.1465.");
        FOut.Put(kind);
        // A duplicate takes the identifier of a feature of the same kind far back.
        FOut.Int(FShapes.duplicateIds && n % 50 == 0 && n > 1000 ? n - 1000 : n);
        FOut.Put("\">\r\n");
    }
    void Close(std::string_view element)
    {
        FOut.Put("    </");
        FOut.Put(element);
        FOut.Put(">\r\n");
    }
    void Simple(std::string_view prefix, std::string_view name, std::string_view value)
    {
        FOut.Put("      <");
        FOut.Put(prefix);
        FOut.Put(name);
        FOut.Put('>');
        FOut.Put(value);
        FOut.Put("</");
        FOut.Put(prefix);
        FOut.Put(name);
        FOut.Put(">\r\n");
    }
    void IntField(std::string_view prefix, std::string_view name, std::uint64_t value, bool fault)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        Simple(
            prefix, name, fault ? std::string_view("dwa") : std::string_view(digits, end - digits));
    }
    void DateTime(std::string_view prefix, std::string_view name, std::uint64_t n, bool fault)
    {
        char value[32];
        const unsigned month = 1 + static_cast<unsigned>(n % 12);
        const unsigned day = 1 + static_cast<unsigned>((n / 12) % 28);
        std::snprintf(value, sizeof value, "20%02u-%02u-%02uT%02u:%02u:%02u",
            static_cast<unsigned>(10 + n % 13), fault ? 13u : month, day,
            static_cast<unsigned>(n % 24), static_cast<unsigned>(n % 60),
            static_cast<unsigned>((n * 7) % 60));
        Simple(prefix, name, value);
    }
    // The identifier block and the life-cycle dates every feature starts with.
    void Identity(std::string_view prefix, std::string_view idType, std::string_view space,
        std::uint64_t n, const Faults &faults)
    {
        FOut.Put("      <");
        FOut.Put(prefix);
        FOut.Put("idIIP>\r\n        <");
        FOut.Put(prefix);
        FOut.Put(idType);
        FOut.Put(">\r\n");
        char id[48];
        std::snprintf(id, sizeof id, "%08x-%04x-4%03x-8%03x-%012llx",
            static_cast<unsigned>(FRandom.Next()), static_cast<unsigned>(n & 0xFFFF),
            static_cast<unsigned>((n >> 16) & 0xFFF), static_cast<unsigned>(n % 4096),
            static_cast<unsigned long long>(n));
        if (faults.id)
            id[8] = '_'; // breaks the identifier's pattern
        FOut.Put("          <");
        FOut.Put(prefix);
        FOut.Put("lokalnyId>");
        FOut.Put(id);
        FOut.Put("</");
        FOut.Put(prefix);
        FOut.Put("lokalnyId>\r\n          <");
        FOut.Put(prefix);
        FOut.Put("przestrzenNazw>");
        FOut.Put(space);
        FOut.Put("</");
        FOut.Put(prefix);
        FOut.Put("przestrzenNazw>\r\n        </");
        FOut.Put(prefix);
        FOut.Put(idType);
        FOut.Put(">\r\n      </");
        FOut.Put(prefix);
        FOut.Put("idIIP>\r\n");
        DateTime(prefix, "startObiekt", n, faults.date);
        DateTime(prefix, "startWersjaObiekt", n + 5, faults.version);
    }
    // Coordinates in the 2000 zone 7 system: northing around 5.79e6, easting around 7.50e6.
    void Coordinates(std::uint64_t &y, std::uint64_t &x)
    {
        y = 578'000'000 + FRandom.Below(2'000'000);
        x = 750'000'000 + FRandom.Below(2'000'000);
    }
    // A posList of a closed ring (polygon) or an open line with the given number of vertices.
    void PosList(std::string_view indent, unsigned vertices, bool closed)
    {
        std::uint64_t y0, x0;
        Coordinates(y0, x0);
        FOut.Put(indent);
        FOut.Put("<gml:posList>");
        std::uint64_t y = y0, x = x0;
        for (unsigned i = 0; i < vertices; ++i) {
            if (i)
                FOut.Put(' ');
            FOut.Fixed2(y);
            FOut.Put(' ');
            FOut.Fixed2(x);
            y = y + FRandom.Below(2'000) - 1'000 + (i < vertices / 2 ? 500 : -500);
            x = x + FRandom.Below(2'000) - 1'000;
        }
        if (closed) {
            FOut.Put(' ');
            FOut.Fixed2(y0);
            FOut.Put(' ');
            FOut.Fixed2(x0);
        }
        FOut.Put("</gml:posList>\r\n");
    }
    void Polygon(std::string_view indent, std::string_view id, std::uint64_t n, unsigned vertices)
    {
        std::string inner(indent);
        FOut.Put(indent);
        FOut.Put("<gml:Polygon gml:id=\"");
        FOut.Put(id);
        FOut.Int(n);
        FOut.Put("\" srsName=\"urn:ogc:def:crs:EPSG::2178\">\r\n");
        FOut.Put(indent);
        FOut.Put("  <gml:exterior>\r\n");
        FOut.Put(indent);
        FOut.Put("    <gml:LinearRing>\r\n");
        inner += "      ";
        PosList(inner, vertices, true);
        FOut.Put(indent);
        FOut.Put("    </gml:LinearRing>\r\n");
        FOut.Put(indent);
        FOut.Put("  </gml:exterior>\r\n");
        FOut.Put(indent);
        FOut.Put("</gml:Polygon>\r\n");
    }

    void BoundaryPoint(std::uint64_t n, const Faults &faults)
    {
        Open("egb:EGB_PunktGraniczny", "PG", n);
        Identity("egb:", "EGB_IdentyfikatorIIP", "PL.PZGiK.1465.EGiB", n, faults);
        FOut.Put("      <egb:geometria>\r\n        <gml:Point gml:id=\"PL.PZGIK.1465.PG");
        FOut.Int(n);
        FOut.Put(".G\" srsName=\"urn:ogc:def:crs:EPSG::2178\">\r\n          <gml:pos>");
        std::uint64_t y, x;
        Coordinates(y, x);
        FOut.Fixed2(y);
        FOut.Put(' ');
        FOut.Fixed2(x);
        FOut.Put("</gml:pos>\r\n        </gml:Point>\r\n      </egb:geometria>\r\n");
        FOut.Put("      <egb:idPunktu>146501_1.");
        FOut.Int(1000 + n % 9000);
        FOut.Put('.');
        FOut.Int(n);
        FOut.Put("</egb:idPunktu>\r\n");
        Simple("egb:", "spelnienieWarunkowDokl",
            faults.count ? std::string_view("3") : std::string_view(FRandom.Below(2) ? "1" : "2"));
        Simple("egb:", "rodzajStabilizacji",
            faults.code ? std::string_view("9") : std::string_view(&"12345"[FRandom.Below(5)], 1));
        const bool optional = !FShapes.lean || FShapes.doctype || FShapes.markup;
        if (optional) {
            FOut.Put("      <egb:numerOperatuTechnicznego>P.1465.2019.");
            FOut.Int(n % 700);
            FOut.Put("</egb:numerOperatuTechnicznego>\r\n");
            if (FShapes.doctype && n % 2 == 0)
                Simple("egb:", "dodatkoweInformacje", "&uwaga; uszkodzony");
            else if (FShapes.markup && n % 2 == 0)
                Simple(
                    "egb:", "dodatkoweInformacje", "<![CDATA[</gml:featureMember> <gml:member>]]>");
            else
                Simple("egb:", "dodatkoweInformacje", Notes[n % 4]);
        }
        Close("egb:EGB_PunktGraniczny");
    }

    void LandUseContour(std::uint64_t n, const Faults &faults)
    {
        Open("egb:EGB_KonturUzytkuGruntowego", "KU", n);
        Faults f = faults;
        std::swap(f.count, f.version);
        Identity("egb:", "EGB_IdentyfikatorIIP", "PL.PZGiK.1465.EGiB", n, f);
        FOut.Put("      <egb:geometria>\r\n");
        Polygon("        ", "PL.PZGIK.1465.KU.G", n,
            FShapes.lean ? 4 + FRandom.Below(5) : 8 + FRandom.Below(40));
        FOut.Put("      </egb:geometria>\r\n      <egb:idUzytku>146501_1.0001.");
        FOut.Int(n);
        FOut.Put("</egb:idUzytku>\r\n");
        Simple("egb:", "OFU", faults.code ? std::string_view("Xx") : OfuCodes[FRandom.Below(15)]);
        FOut.Put("      <egb:lokalizacjaUzytku xlink:href=\"#PL.PZGIK.1465.OB");
        FOut.Int(1 + n % 40);
        FOut.Put("\"/>\r\n");
        Close("egb:EGB_KonturUzytkuGruntowego");
    }

    void Building(std::uint64_t n, const Faults &faults)
    {
        Open("ot:OT_BudynekNiewykazanyWEGIB", "BU", n);
        Identity("ot:", "OT_IdentyfikatorIIP", "PL.PZGiK.1465.BDOT500", n, faults);
        Simple("ot:", "zrodlo", std::string_view(&"ODFMI"[FRandom.Below(5)], 1));
        FOut.Put("      <ot:dataPrzyjeciaDoZasobu>2019-0");
        FOut.Int(1 + n % 9);
        FOut.Put("-1");
        FOut.Int(n % 10);
        FOut.Put("</ot:dataPrzyjeciaDoZasobu>\r\n");
        FOut.Put("      <ot:geometria>\r\n        <gml:MultiSurface gml:id=\"PL.PZGIK.1465.BU.G");
        FOut.Int(n);
        FOut.Put("\" srsName=\"urn:ogc:def:crs:EPSG::2178\">\r\n          <gml:surfaceMember>\r\n");
        Polygon("            ", "PL.PZGIK.1465.BU.P", n, FShapes.lean ? 4 : 5 + FRandom.Below(12));
        FOut.Put("          </gml:surfaceMember>\r\n        </gml:MultiSurface>\r\n"
                 "      </ot:geometria>\r\n");
        Simple("ot:", "rodzajKST",
            faults.code ? std::string_view("x") : std::string_view(&"mgtkz"[FRandom.Below(5)], 1));
        Simple("ot:", "status", FRandom.Below(4) ? "i" : "b");
        IntField("ot:", "liczbaKondygnacjiNadziemnych", 1 + FRandom.Below(11), faults.count);
        Close("ot:OT_BudynekNiewykazanyWEGIB");
    }

    void WaterPipe(std::uint64_t n, const Faults &faults)
    {
        Open("ges:GES_PrzewodWodociagowy", "PW", n);
        Identity("ges:", "GES_IdentyfikatorIIP", "PL.PZGiK.1465.GESUT", n, faults);
        Simple("ges:", "zrodlo", std::string_view(&"OADFM"[FRandom.Below(5)], 1));
        Simple("ges:", "status", "i");
        if (!FShapes.lean)
            Simple("ges:", "wladajacy", "Przedsiębiorstwo Wodociągów i Kanalizacji Sp. z o.o.");
        FOut.Put("      <ges:geometria>\r\n        <gml:LineString gml:id=\"PL.PZGIK.1465.PW.G");
        FOut.Int(n);
        FOut.Put("\" srsName=\"urn:ogc:def:crs:EPSG::2178\">\r\n");
        PosList("          ", 2 + FRandom.Below(FShapes.lean ? 3 : 30), false);
        FOut.Put("        </gml:LineString>\r\n      </ges:geometria>\r\n");
        Simple("ges:", "typPrzewodu", faults.code ? std::string_view("z") : std::string_view("o"));
        IntField("ges:", "srednica", 40 + 10 * FRandom.Below(30), faults.count);
        Close("ges:GES_PrzewodWodociagowy");
    }

    Output &FOut;
    Random FRandom;
    Shapes FShapes;
};

bool ParseSize(std::string_view s, std::uint64_t &value)
{
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end == s.data())
        return false;
    const std::string_view unit(end, s.data() + s.size() - end);
    if (unit.empty() || unit == "B")
        value = v;
    else if (unit == "K" || unit == "k")
        value = v << 10;
    else if (unit == "M" || unit == "m")
        value = v << 20;
    else if (unit == "G" || unit == "g")
        value = v << 30;
    else
        return false;
    return true;
}

bool ParseShapes(std::string_view list, Shapes &shapes)
{
    while (!list.empty()) {
        const std::size_t comma = std::min(list.find(','), list.size());
        const std::string_view name = list.substr(0, comma);
        list.remove_prefix(std::min(comma + 1, list.size()));
        if (name == "bounded-by")
            shapes.boundedBy = true;
        else if (name == "feature-members")
            shapes.featureMembers = true;
        else if (name == "markup")
            shapes.markup = true;
        else if (name == "duplicate-ids")
            shapes.duplicateIds = true;
        else if (name == "fatal")
            shapes.fatal = true;
        else if (name == "doctype")
            shapes.doctype = true;
        else
            return false;
    }
    return true;
}

// Spreads the faults owed at this point over a feature's four slots, starting at a slot that
// turns with the feature number so that every kind of error occurs.
Faults TakeFaults(std::uint64_t owed, std::uint64_t n)
{
    Faults f;
    bool *slots[SlotsPerFeature] = {&f.code, &f.date, &f.id, &f.count};
    for (std::uint64_t i = 0; i < owed && i < SlotsPerFeature; ++i)
        *slots[(n / 3 + i) % SlotsPerFeature] = true;
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    std::uint64_t size = 0;
    std::uint64_t errors = 0;
    std::uint64_t seed = 1;
    Shapes shapes;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--size" && hasValue) {
            if (!ParseSize(argv[++i], size)) {
                std::fprintf(stderr, "gml-generator: bad size '%s'\n%s", argv[i], Usage);
                return 2;
            }
        } else if ((arg == "--errors" || arg == "--seed") && hasValue) {
            std::uint64_t &target = arg == "--errors" ? errors : seed;
            if (!ParseSize(argv[++i], target)) {
                std::fprintf(stderr, "gml-generator: bad number '%s'\n%s", argv[i], Usage);
                return 2;
            }
        } else if (arg == "--with" && hasValue) {
            if (!ParseShapes(argv[++i], shapes)) {
                std::fprintf(stderr, "gml-generator: unknown shape in '%s'\n%s", argv[i], Usage);
                return 2;
            }
        } else if (arg == "--lean") {
            shapes.lean = true;
        } else if (arg == "-h" || arg == "--help") {
            std::fputs(Usage, stdout);
            return 0;
        } else if (!arg.empty() && arg.front() != '-' && output.empty()) {
            output = arg;
        } else {
            std::fprintf(stderr, "gml-generator: unexpected argument '%s'\n%s", argv[i], Usage);
            return 2;
        }
    }
    if (output.empty() || size == 0) {
        std::fputs(Usage, stderr);
        return 2;
    }

    const std::string temporary = output + ".part";
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(temporary.c_str(), "wb"));
    if (!file) {
        std::fprintf(stderr, "gml-generator: cannot write %s: %s\n", temporary.c_str(),
            std::strerror(errno));
        return 1;
    }
    Output out(file.get(), shapes.lean);
    Generator generator(out, seed, shapes);
    out.Put(Declaration);
    if (shapes.doctype)
        out.Put(DocumentType);
    out.Put(Header);
    if (shapes.boundedBy)
        out.Put("  <gml:boundedBy>\r\n    <gml:Envelope srsName=\"urn:ogc:def:crs:EPSG::2178\">\r\n"
                "      <gml:lowerCorner>5780000.00 7500000.00</gml:lowerCorner>\r\n"
                "      <gml:upperCorner>5800000.00 7520000.00</gml:upperCorner>\r\n"
                "    </gml:Envelope>\r\n  </gml:boundedBy>\r\n");
    if (shapes.featureMembers)
        out.Put("  <gml:featureMembers>\r\n");
    const std::string_view Footer = shapes.featureMembers
        ? "  </gml:featureMembers>\r\n</gml:FeatureCollection>\r\n"
        : "</gml:FeatureCollection>\r\n";
    bool brokenWritten = false;
    std::uint64_t injected = 0;
    bool ok = true;
    for (std::uint64_t n = 1; ok; ++n) {
        const std::uint64_t written = out.Size();
        if (written + Footer.size() >= size && injected >= errors)
            break;
        // Errors owed so far, so that they spread evenly over the requested size.
        const std::uint64_t due = written >= size
            ? errors
            : static_cast<std::uint64_t>(static_cast<long double>(errors) * written / size);
        const std::uint64_t owed = due > injected ? due - injected : 0;
        const Faults faults = TakeFaults(owed, n);
        injected += static_cast<std::uint64_t>(faults.Count());
        const bool broken = shapes.fatal && !brokenWritten && written >= size / 2;
        brokenWritten = brokenWritten || broken;
        generator.Feature(n, faults, broken);
        ok = out.Drain(false);
    }
    out.Put(Footer);
    ok = ok && out.Drain(true);
    ok = ok && std::fflush(file.get()) == 0;
    ok = std::fclose(file.release()) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::fprintf(
            stderr, "gml-generator: cannot write %s: %s\n", output.c_str(), std::strerror(errno));
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
