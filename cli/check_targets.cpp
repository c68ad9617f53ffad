// The files that a command line names: its files, the files of its folders, and list files.
#include "check_targets.h"

#include "file_path.h"
#include "text.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <istream>
#include <ostream>

namespace {

bool HasCheckedExtension(const std::filesystem::path &path)
{
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".gml" || ext == ".xml";
}

} // namespace

std::vector<CheckTarget> FilesToCheck(
    const std::vector<std::string> &names, std::ostream &err, bool &missing, bool &folderNamed)
{
    std::vector<CheckTarget> files;
    for (const std::string &name : names) {
        std::error_code ec;
        const std::filesystem::path path = std::filesystem::absolute(name, ec).lexically_normal();
        if (!ec && std::filesystem::is_directory(path, ec)) {
            folderNamed = true;
            std::vector<CheckTarget> found;
            std::filesystem::recursive_directory_iterator it(
                path, std::filesystem::directory_options::skip_permission_denied, ec);
            for (const std::filesystem::recursive_directory_iterator end; !ec && it != end;
                 it.increment(ec)) {
                std::error_code typeError;
                if (it->is_regular_file(typeError) && HasCheckedExtension(it->path()))
                    found.push_back({it->path().string(),
                        it->path().lexically_relative(path).generic_string()});
            }
            if (ec) {
                err << "brimwick-check: " << text::ReplaceControlChars(name) << ": " << ec.message()
                    << '\n';
                missing = true;
            }
            std::sort(found.begin(), found.end(),
                [](const CheckTarget &a, const CheckTarget &b) { return a.path < b.path; });
            files.insert(files.end(), found.begin(), found.end());
            continue;
        }
        if (ec || !filepath::FileExists(path.string())) {
            err << "brimwick-check: " << text::ReplaceControlChars(name) << ": no such file\n";
            missing = true;
            continue;
        }
        files.push_back({path.string(), name});
    }
    return files;
}

std::vector<std::string> ReadNameList(std::istream &in)
{
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            names.push_back(line);
    }
    return names;
}
