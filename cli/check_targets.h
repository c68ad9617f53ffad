// The files that a command line names: its files, the files of its folders, and list files.
#pragma once

#include "result_writer.h"
#include "validation_run.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

struct CheckTarget
{
    std::string path; // absolute
    // Name under which the file is shared out: its path relative to the folder named, or the
    // name as given for a file named itself, so that it is the same on every machine.
    std::string key;
    TargetProblem problem = TargetProblem::None;
    std::string reason; // the system's reason when there is a problem
    // A member of an archive: the archive's absolute path and the member; path is then
    // MemberPath(archive, member.name).
    std::string archive;
    ArchiveMember member;
    bool standardInput = false; // "-": the document comes on standard input
    // Reads the archive's members forward, shared by all of them; each is asked for once.
    std::shared_ptr<ArchiveReader> reader;
};

// The files that the named files and folders stand for, in order: a folder gives its files
// ending in .gml or .xml (any letter case) and its archives, and those of its subfolders,
// sorted by path; an archive gives its .gml and .xml members; "-" stands for standard input. A
// named file that does not exist or cannot be read (a folder that cannot be listed, a file
// without permission to read, a FIFO or a device) stays in the list with its problem, and is
// named on err with the system's reason.
std::vector<CheckTarget> FilesToCheck(
    const std::vector<std::string> &names, std::ostream &err, bool &folderNamed);

// Gives the archive members among files a reader per archive that waits only for the members
// kept (those of one share, say): a reader given a member that is never asked for would keep
// the members after it waiting.
void ReadArchivesForTargets(std::vector<CheckTarget> &files);

// The names in a list, one a line; a CR before the LF is dropped and empty lines are skipped.
std::vector<std::string> ReadNameList(std::istream &in);
