// The one road by which the window and the terminal validate a file and get its report.
#pragma once

// The front ends reach the report text, the results and the parser session through this header
// only.
#include "finding_groups.h"
#include "held_document.h"
#include "report.h"
#include "validator.h"
#include "xerces_session.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Settings of the validation's own machinery that a front end takes from its environment once,
// at start, and hands to every validation; 0 leaves the choice to the validation.
struct ValidationTuning
{
    // Size of the parts a large document is validated in, in bytes (BRIMWICK_PART_BYTES).
    std::uint64_t partBytes = 0;
    // Bytes the parser may take for one validation (BRIMWICK_PARSER_MEMORY_LIMIT).
    std::size_t parserMemoryLimit = 0;
    // Bytes of a member of an archive or of standard input held in memory; past them the
    // document is validated as it streams by (BRIMWICK_HELD_BYTES; HeldDocumentLimit()).
    std::uint64_t heldBytes = 0;
};

// The tuning given by the texts of the environment's variables, null where one is not set: each
// a size in bytes or a number with K, M or G (powers of 1024). A text that is no size is ignored.
ValidationTuning ValidationTuningFrom(
    const char *partBytes, const char *parserMemoryLimit, const char *heldBytes = nullptr);

// The bytes of a document held in memory under the tuning.
std::uint64_t HeldBytesLimit(const ValidationTuning &tuning);

// Where and how one file is to be validated, decided before the validation starts.
struct ValidationPlan
{
    std::string path; // the user's file, named by the report
    std::string schemasPath; // the installed schemas folder
    // Where the parser sees the file, so that relative schema locations resolve among
    // installed schemas; empty to validate it where it lies. The file is never copied.
    std::string stagingPath;
    // The file's preinstalled schema set is missing: show MissingSchemasWarning before the run.
    bool warnMissingSchemas = false;
    std::uint64_t totalBytes = 0; // size of the file, for progress
    // Threads that may validate parts of the file side by side (PlanValidation gives every
    // core; the terminal bounds them by its jobs); the report is the same with any number.
    unsigned threads = 1;
    // Fetch schemas that have no installed copy from the network.
    bool allowNetwork = true;
    // A document that is no file of its own (a member of an archive, standard input): its
    // bytes held in memory (the first of them, and the rest streamed, past the bound), or why
    // they could not be. Read in place of path, which then only names it; PlanHeldValidation
    // fills it in.
    HeldDocument held;
    // Name under which the parser sees a held document that is not staged, so that relative
    // schema locations resolve from there; empty for path.
    std::string heldSystemId;
    // Schemas packed in the archive a member comes from, among which its relative schema
    // locations resolve first.
    std::shared_ptr<const PackedSchemas> packedSchemas;
    // Compose the report's text and where each finding stands in it; the terminal writes the
    // report from the result instead (ReportHead, WriteFindings, ReportTail), never holding it.
    bool composeReport = true;
    ValidationTuning tuning;
};

// Followed by the thread that shows a validation while another runs it.
struct ValidationProgress
{
    std::atomic<bool> cancel {false}; // set to stop the run; it then gives no report
    std::atomic<std::uint64_t> bytesRead {0}; // of the plan's totalBytes
};

struct RunOutcome
{
    std::string report; // CR LF line breaks
    bool valid = false;
    bool cancelled = false;
    // The issues behind the report, for the terminal's formats that tools read.
    ValidationResult result;
    // Name under which the parser saw the document: the systemId of its own findings.
    std::string documentSystemId;
    // Where the block of each of result's issues stands in report, in their order.
    std::vector<FindingSpan> findingSpans;
    // When the validation ended: the report's date.
    std::chrono::system_clock::time_point finished;
};

// First step, on the thread that shows the run: the staging decision. Reads only the file's
// first lines and the schema folders.
ValidationPlan PlanValidation(
    const std::string &path, const std::string &schemasPath, const std::string &languageName);

// The first step for a document held in memory: the plan of a file of it, named as path.
// A document that could not be held is validated into a report of why.
ValidationPlan PlanHeldValidation(HeldDocument held, const std::string &path,
    const std::string &systemId, const std::string &schemasPath, const std::string &languageName);

// The first step for a member of an archive, named as path ("archive!/path/in/archive"): its
// bytes expanded into memory through the archive's reader, up to heldBytes (0 for
// HeldDocumentLimit), the rest of a longer one left to stream; cancel stops the expansion. A
// member whose folder in the archive holds a schema is validated where it lies, as a file of
// the unpacked folder would be: its relative schema locations resolve among the archive's
// schemas first.
ValidationPlan PlanMemberValidation(ArchiveReader &reader, const ArchiveMember &member,
    const std::string &path, const std::string &schemasPath, const std::string &languageName,
    const std::atomic<bool> *cancel = nullptr, std::uint64_t heldBytes = 0);

// Second step, on any thread: validation, findings and the whole report. Counts the bytes read
// into progress and stops when its cancel is set. Raises text::FormatError when the
// translated report title does not fit.
RunOutcome RunValidation(const ValidationPlan &plan, ValidationProgress *progress = nullptr);

// Path of the file a finding names: a file:// address as a local path, anything else as it is.
std::string FindingFilePath(const std::string &systemId);

// Progress line shown while a file is validated.
std::string ValidationProgressLine();

// Warning shown, in every language, when a file's preinstalled schema set is missing.
extern const char *const MissingSchemasWarning;

// The schemas folder under an all-users documents folder; ends in a separator.
std::string SchemasPathFor(const std::string &commonDocumentsFolder);
