// The documents a path opened in the window stands for.
#include "open_documents.h"

#include "lang.h"

#include <QFileInfo>

TDocumentList DocumentsOf(const QString &path)
{
    TDocumentList list;
    const std::string name = path.toStdString();
    // The name alone does not make an archive: a path that is no existing file, such as a folder,
    // stands for itself too.
    if (!IsArchiveName(name) || !QFileInfo(path).isFile()) {
        list.documents.push_back({path, {}, {}, nullptr});
        return list;
    }
    const ArchiveListing listing = ListArchive(name);
    // Kept beside whatever members were listed, so a failure does not drop them.
    list.failure = listing.failure;
    // One reader serves all the members, so they are best validated in list order.
    const auto reader = std::make_shared<ArchiveReader>(name, listing.members, listing.schemas);
    for (const ArchiveMember &member : listing.members)
        list.documents.push_back(
            {QString::fromStdString(MemberPath(name, member.name)), name, member, reader});
    return list;
}

TDocument AloneDocument(const TDocument &document)
{
    // The copy still shares its reader with the other members; a member gets a new one that knows
    // only itself, leaving the shared reader's position alone. A plain file needs none.
    TDocument alone = document;
    if (document.IsMember())
        alone.reader = std::make_shared<ArchiveReader>(document.archive,
            std::vector<ArchiveMember> {document.member}, document.reader->Schemas());
    return alone;
}

QString DocumentLabel(const QString &path, bool valid)
{
    // The verdict first: a long path is cut at the list's right edge.
    return (valid ? TranslateMsgQ("POSITIVE", "POZYTYWNY") : TranslateMsgQ("NEGATIVE", "NEGATYWNY"))
        + QStringLiteral(" \u2014 ") + path;
}
