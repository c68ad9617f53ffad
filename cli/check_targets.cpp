// The files that a command line names: its files, the files of its folders, and list files.
#include "check_targets.h"

#include "file_descriptor.h"
#include "text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <istream>
#include <map>
#include <ostream>
#include <sys/stat.h>

namespace {

// Expands the names of a command line into a flat list of targets, in the order given, and
// prepares the archives among them. FilesToCheck turns folders and archives into their files and
// members, and keeps a name that fails as a target with its problem, so one bad name does not stop
// the rest. Members of one archive share a reader. Once the caller has dropped the targets it does
// not want, ReadArchivesForTargets replaces those readers with ones for the members left.
// ReadNameList supplies further names from a list.
bool HasCheckedExtension(const std::filesystem::path &path)
{
    // Only the last extension counts: "a.gml.gz" gives ".gz" and is left to IsArchiveName. A file
    // named just ".gml" has no extension.
    std::string ext = path.extension().string();
    // The parameter is unsigned because tolower is undefined for negative char values.
    std::transform(ext.begin(), ext.end(), ext.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".gml" || ext == ".xml";
}

} // namespace

std::vector<CheckTarget> FilesToCheck(
    const std::vector<std::string> &names, std::ostream &err, bool &folderNamed)
{
    std::vector<CheckTarget> files;
    const auto problem = [&](CheckTarget target, TargetProblem kind, std::string reason) {
        // Prints the key, which is the name as typed or found, before the target is moved into the
        // list.
        err << "brimwick-check: " << text::ShownFileName(target.key) << ": " << reason << '\n';
        target.problem = kind;
        target.reason = std::move(reason);
        files.push_back(std::move(target));
    };
    // An archive stands for its members; one that cannot be read to its end is named with
    // the reason after the members read before it.
    const auto addArchive = [&](CheckTarget archive) {
        const ArchiveListing listing = ListArchive(archive.path);
        const auto reader
            = std::make_shared<ArchiveReader>(archive.path, listing.members, listing.schemas);
        for (const ArchiveMember &member : listing.members) {
            CheckTarget target {MemberPath(archive.path, member.name),
                MemberPath(archive.key, member.name), TargetProblem::None, {}, archive.path, member,
                false, reader};
            files.push_back(std::move(target));
        }
        if (!listing.failure.empty())
            problem(std::move(archive), TargetProblem::Unreadable, listing.failure);
    };
    for (const std::string &name : names) {
        // Only the bare "-" means standard input; a file of that name can be given as "./-".
        if (name == "-") {
            CheckTarget target {"-", "-", TargetProblem::None, {}, {}, {}, true, nullptr};
            files.push_back(std::move(target));
            continue;
        }
        std::error_code ec;
        // The path is made absolute and tidied as text, without resolving links, while the key
        // keeps the name as typed for messages and shares.
        const std::filesystem::path path = std::filesystem::absolute(name, ec).lexically_normal();
        CheckTarget target {path.string(), name, TargetProblem::None, {}, {}, {}, false, nullptr};
        struct stat info
        {
        };
        if (ec || ::stat(path.c_str(), &info) != 0) {
            // When absolute has failed, stat was not called and errno says nothing, so the reason
            // comes from ec.
            const int error = ec ? ec.value() : errno;
            if (error == ENOENT || error == ENOTDIR)
                problem(std::move(target), TargetProblem::Missing, "no such file");
            else
                problem(std::move(target), TargetProblem::Unreadable, std::strerror(error));
            continue;
        }
        // Opened once here so that a file or folder without permission is named with the
        // reason before the work starts; the validation opens a file again.
        const FileDescriptor probe(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        // A pipe or device that does not open falls through to "not a regular file". O_NONBLOCK
        // keeps the probe from waiting on a named pipe that has no writer.
        if (probe.Get() < 0 && (S_ISDIR(info.st_mode) || S_ISREG(info.st_mode))) {
            problem(std::move(target), TargetProblem::Unreadable, std::strerror(errno));
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            folderNamed = true;
            std::vector<CheckTarget> found;
            // Subfolders without permission are passed over silently, and links to folders are not
            // entered.
            std::filesystem::recursive_directory_iterator it(
                path, std::filesystem::directory_options::skip_permission_denied, ec);
            for (const std::filesystem::recursive_directory_iterator end; !ec && it != end;
                 it.increment(ec)) {
                std::error_code typeError;
                // An entry whose type cannot be read counts as not regular and is left out;
                // typeError keeps that from ending the walk through ec.
                if (it->is_regular_file(typeError)
                    && (HasCheckedExtension(it->path()) || IsArchiveName(it->path().string())))
                    found.push_back(
                        {it->path().string(), it->path().lexically_relative(path).generic_string(),
                            TargetProblem::None, {}, {}, {}, false, nullptr});
            }
            // Directory order is unspecified, so sorting makes the order of reports repeatable.
            // Archives are expanded only afterwards, which puts their members at the archive's
            // place.
            std::sort(found.begin(), found.end(),
                [](const CheckTarget &a, const CheckTarget &b) { return a.path < b.path; });
            for (CheckTarget &file : found) {
                if (HasCheckedExtension(file.path))
                    files.push_back(std::move(file));
                else
                    addArchive(std::move(file));
            }
            // The walk stopped early. The files found before that are already in the list, and the
            // folder itself follows as a problem.
            if (ec)
                problem(std::move(target), TargetProblem::Unreadable, ec.message());
            continue;
        }
        if (!S_ISREG(info.st_mode)) {
            problem(std::move(target), TargetProblem::Unreadable, "not a regular file");
            continue;
        }
        if (IsArchiveName(path.string()))
            addArchive(std::move(target));
        else
            files.push_back(std::move(target));
    }
    return files;
}

std::vector<std::string> ReadNameList(std::istream &in)
{
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        // Lists with CRLF line ends work too. A line of only "\r" becomes empty and is skipped;
        // blanks are kept as part of the name.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            names.push_back(line);
    }
    return names;
}

void ReadArchivesForTargets(std::vector<CheckTarget> &files)
{
    // Holds pointers into files, which must not grow or shrink in this function. The map orders by
    // address, but the targets keep their places in files.
    std::map<const ArchiveReader *, std::vector<CheckTarget *>> byReader;
    for (CheckTarget &target : files) {
        if (target.reader)
            byReader[target.reader.get()].push_back(&target);
    }
    for (auto &[reader, members] : byReader) {
        std::vector<ArchiveMember> kept;
        for (const CheckTarget *target : members)
            kept.push_back(target->member);
        // Takes the schemas from the old reader before the loop below lets go of it. With 2 of 10
        // members kept, the new reader is given just those 2, in order, and all the schemas.
        const auto shared
            = std::make_shared<ArchiveReader>(members.front()->archive, kept, reader->Schemas());
        for (CheckTarget *target : members)
            target->reader = shared;
    }
}
