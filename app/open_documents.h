// The documents a path opened in the window stands for: a file, or the .gml and .xml members
// of an archive, each named as the reports name it.
#pragma once

#include "validation_run.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

// One document the window validates: a file, or a member of an archive.
struct TDocument
{
    QString path; // the file, or "archive!/path/in/archive": the name the report gives
    std::string archive; // the archive's path, for a member
    ArchiveMember member;
    // Reads the archive's members forward, shared by those the archive was opened for.
    std::shared_ptr<ArchiveReader> reader;
    bool IsMember() const { return !archive.empty(); }
};

struct TDocumentList
{
    std::vector<TDocument> documents;
    std::string failure; // why an archive could not be read to its end
};

// The documents of a path: an archive (by its name) gives its members in the archive's
// order, read once; anything else gives itself. Reads a whole archive's headers: may take a
// while.
TDocumentList DocumentsOf(const QString &path);

// A member read anew from the start of its archive, for a validation of it alone.
TDocument AloneDocument(const TDocument &document);

// The line that names a validated document, after its verdict, in the list of the documents
// of one command.
QString DocumentLabel(const QString &path, bool valid);
