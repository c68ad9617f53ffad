// Why a document is validated in one piece instead of in parts on several threads.
#include "one_piece_reason.h"

// Turns the outcome of the attempt to validate in parts into a short phrase for people to read, by
// a plain switch over the enumerators. Each result is a string literal, so it lives as long as the
// program, is not to be freed, and can be fetched from several threads at once.
const char *OnePieceReasonText(OnePieceReason reason)
{
    // There is no default label, so compilers that check switches over enumerations can warn when
    // a new reason has no text here.
    switch (reason) {
    case OnePieceReason::None:
        return "validated in parts";
    case OnePieceReason::Streamed:
        return "read as it streams by";
    case OnePieceReason::OneThread:
        return "one thread";
    case OnePieceReason::NoSchemaNamed:
        return "the root names no schema";
    case OnePieceReason::NotRegularFile:
        // Also given for a descriptor that is not open or whose fstat fails: FileFacts leaves the
        // same unfilled facts for these.
        return "not a regular file, or empty";
    case OnePieceReason::SmallFile:
        // The part size follows the thread count: 32 MiB on 4 threads gives 32 / (4 * 16) = 0.5
        // MiB, raised to the 1 MiB minimum, unless partBytes sets it.
        return "smaller than two parts";
    case OnePieceReason::Unreadable:
        return "the file could not be read";
    case OnePieceReason::Encoding:
        return "an encoding the scan for parts does not read";
    case OnePieceReason::XmlVersion:
        return "XML 1.1";
    case OnePieceReason::DocumentType:
        return "a document type declaration";
    case OnePieceReason::EntityReference:
        return "a reference between the root's children";
    case OnePieceReason::RootText:
        return "text between the root's children";
    case OnePieceReason::NoMembers:
        return "no members in the root";
    case OnePieceReason::InstanceType:
        return "an instance type on the root or its container";
    case OnePieceReason::NamespaceReference:
        return "a namespace written with a reference";
    case OnePieceReason::Malformed:
        return "not well-formed";
    case OnePieceReason::NotFeatureCollection:
        return "the root is not a feature collection";
    case OnePieceReason::LongProlog:
        return "a long prolog";
    case OnePieceReason::PrologUnreadable:
        return "the prolog could not be read";
    case OnePieceReason::NoCachedGrammars:
        return "no compiled grammars to share";
    case OnePieceReason::RootContentModel:
        return "the root's content model";
    case OnePieceReason::NoBoundary:
        return "no place to cut between members";
    case OnePieceReason::FileChanged:
        return "the file changed while it was scanned";
    case OnePieceReason::PartFailed:
        return "a part could not be parsed";
    case OnePieceReason::OtherGrammars:
        return "a part asked for another schema";
    case OnePieceReason::IdentifiersUnread:
        return "a part's identifiers could not be read";
    case OnePieceReason::ReferenceAcrossParts:
        return "a reference to an identifier in another part";
    case OnePieceReason::FindingsUnlisted:
        // The count is shared by all parts, so several parts can pass the limit together.
        return "more findings than are listed";
    case OnePieceReason::IdentifierInTwoParts:
        return "an identifier declared in two parts";
    case OnePieceReason::FindingElsewhere:
        return "a finding in another file";
    case OnePieceReason::FindingInClosingTags:
        return "a finding in a part's closing tags";
    case OnePieceReason::FindingOfRootContent:
        return "a finding of the root's content";
    case OnePieceReason::HeadFindingsDiffer:
        return "a part's repeated start tags gave other findings";
    }
    // Reached only by a value that matches no enumerator, such as a cast integer; the result is
    // empty, not null, so callers can still append it to a string.
    return "";
}
