// Why a document is validated in one piece instead of in parts on several threads.
#pragma once

enum class OnePieceReason {
    None, // validated in parts
    // Known before the file is read.
    Streamed, // the document streams by, read once (too large to be held in memory whole)
    OneThread,
    NoSchemaNamed, // the root names no schema, so no grammars are compiled once for all parts
    NotRegularFile, // not a regular file, empty, or not open
    SmallFile, // smaller than two parts
    // Found by the scan for the places between members where parts begin.
    Unreadable,
    Encoding, // not UTF-8 or a single-byte encoding the scan understands
    XmlVersion, // XML 1.1 counts lines otherwise
    DocumentType, // a document type may declare entities, defaults and identifiers
    EntityReference, // an entity or character reference between the root's children
    RootText, // text or a CDATA section between the root's children
    NoMembers, // the root has no member children
    InstanceType, // xsi:type or xsi:nil on the root or the container
    NamespaceReference, // a namespace bound with a reference, which the scan does not expand
    Malformed, // the single parse reports what is wrong
    NotFeatureCollection, // the root is not a GML feature collection
    LongProlog, // every part would parse again a long prolog
    PrologUnreadable,
    NoCachedGrammars, // the document's schemas are not held compiled for the parts
    RootContentModel, // the root's content model does not take any run of members as the file's
    NoBoundary, // no member begins a part's length after another
    FileChanged, // the file's size changed while it was scanned
    // Found while the parts were parsed and joined.
    PartFailed, // a part's parse failed: the single parse reports what went wrong
    OtherGrammars, // a part asked for a schema beside the shared grammars
    IdentifiersUnread, // the parser's table of a part's identifiers could not be reached
    ReferenceAcrossParts, // a part refers to an identifier it does not declare
    FindingsUnlisted, // the parts' findings passed the listed ones: the single parse lists the
                      // first
    IdentifierInTwoParts,
    FindingElsewhere, // in another file than the document, or at no line
    FindingInClosingTags, // in the end tags added to close a part
    FindingOfRootContent, // at the root's end tag, where its content is judged as a whole
    HeadFindingsDiffer, // a part's repeated prolog and start tags were judged otherwise
};

// What the reason is, in a few English words, for the debug log and the terminal's verbose
// output.
const char *OnePieceReasonText(OnePieceReason reason);
