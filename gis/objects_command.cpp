// The brimwick-objects program: writes the layer of faulty objects that a request names.
#include "objects_command.h"

#include "object_layers.h"
#include "object_request.h"

#include <iostream>
#include <iterator>
#include <sstream>

namespace {

// Turns the arguments and a JSON request read from a stream into a layer file and an exit status.
// ExportObjects settles the output path before it touches the input, then gathers the objects of
// the listed files into one vector and hands it to WriteObjectLayers in a single call. A file
// whose objects cannot be located costs only its own objects. RunObjectsCommand ties this to the
// process's streams and turns exceptions into a status.
const char *const Usage = "Usage: brimwick-objects --out FILE.gpkg|FILE.geojson < REQUEST\n"
                          "Writes the objects of validated GML files that hold findings, with\n"
                          "their geometry, as a map layer; the files and their findings come as\n"
                          "JSON on standard input (brimwick-check --objects-out sends them).\n";

} // namespace

ObjectsExit ExportObjects(const std::vector<std::string> &args, std::istream &in, std::ostream &err)
{
    std::string out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A later --out replaces an earlier one. A bare --out in last place has no value to take
        // and is reported as an unknown argument.
        if (args[i] == "--out" && i + 1 < args.size())
            out = args[++i];
        else if (args[i].starts_with("--out="))
            out = args[i].substr(6);
        else {
            err << "brimwick-objects: unknown argument '" << args[i] << "'\n" << Usage;
            return ObjectsExit::NotWritten;
        }
    }
    if (out.empty() || !LayerFormatFor(out)) {
        err << "brimwick-objects: --out needs a file ending in .gpkg or .geojson\n" << Usage;
        return ObjectsExit::NotWritten;
    }
    // Reads until end of input, so the sender must close its side. The extra parentheses keep this
    // from being parsed as a function declaration.
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    const auto files = ReadObjectRequest(json, why);
    if (!files) {
        err << "brimwick-objects: the request cannot be read: " << why << '\n';
        return ObjectsExit::NotWritten;
    }
    std::vector<FaultyObject> objects;
    std::size_t leftOut = 0;
    for (const FileFindings &file : *files) {
        FileObjects found = FindFaultyObjects(file);
        if (!found.located) {
            err << "brimwick-objects: " << file.path << " " << found.message
                << ": its objects are not in the layer\n";
            ++leftOut;
            continue;
        }
        std::move(found.objects.begin(), found.objects.end(), std::back_inserter(objects));
    }
    // Without the first test a request that lists no files would count as a total failure, since 0
    // == 0; it goes on to WriteObjectLayers with no objects.
    if (!files->empty() && leftOut == files->size()) {
        err << "brimwick-objects: no layer is written\n";
        return ObjectsExit::NotWritten;
    }
    if (!WriteObjectLayers(out, objects, why)) {
        err << "brimwick-objects: " << out << ": " << why << '\n';
        return ObjectsExit::NotWritten;
    }
    return leftOut > 0 ? ObjectsExit::SomeFilesLeftOut : ObjectsExit::Written;
}

int RunObjectsCommand(int argc, char **argv)
{
    try {
        return static_cast<int>(
            ExportObjects(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cerr));
    } catch (const std::exception &e) {
        std::cerr << "brimwick-objects: " << e.what() << '\n';
        return static_cast<int>(ObjectsExit::NotWritten);
    }
}
