// Compiles the schemas a document's root names once, and hands the grammars to later documents.
#include "grammar_cache.h"

#include "debug_log.h"
#include "file_source.h"
#include "file_stamp.h"
#include "issue_collector.h"
#include "parser_memory.h"
#include "schema_resolver.h"
#include "validating_reader.h"
#include "xerces_text.h"

#include <xercesc/framework/XMLGrammarPoolImpl.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/schema/ComplexTypeInfo.hpp>
#include <xercesc/validators/schema/SchemaGrammar.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

// A schema file as it was when read; a cached grammar holds only while every file it was
// compiled from keeps its stamp.
struct SchemaFileStamp
{
    std::string path;
    std::optional<FileStamp> stamp; // nothing when the file could not be read
    bool operator==(const SchemaFileStamp &) const = default;
};

SchemaFileStamp StampOf(const std::string &path)
{
    return {path, FileStamp::OfPath(path)};
}

// A pool of grammars with the memory its grammars live in, which outlives them.
struct CountedPool
{
    explicit CountedPool(std::size_t limit)
        : memory(limit)
        , pool(&memory)
    {
    }
    ParserMemory memory;
    xc::XMLGrammarPoolImpl pool;
};

// Compiled grammars of one set of schema files, locked and shared read-only by parsers.
struct CachedGrammars
{
    std::mutex building; // held while the grammars are compiled
    bool built = false;
    bool seen = false; // a document has asked for them before
    bool cacheable = false; // the set compiled without a message
    std::shared_ptr<xc::XMLGrammarPool> pool; // just compiled; null when the set cannot be cached
    std::vector<std::shared_ptr<xc::XMLGrammarPool>> idle; // compiled, no parser using them
    unsigned generation = 0; // counts the times the files changed
    std::vector<SchemaFileStamp> files; // every file read to compile them
};

// Grammars compiled in this process, keyed by the schema files a document's root names, each
// resolved to the file actually read. A document naming another file for a namespace (another
// version, a user's copy) has another key and its own grammars.
class GrammarCache
{
public:
    std::shared_ptr<xc::XMLGrammarPool> PoolFor(
        const std::string &key, const std::function<void(CachedGrammars &)> &build)
    {
        std::shared_ptr<CachedGrammars> entry;
        {
            std::lock_guard guard(FLock);
            auto &slot = FEntries[key];
            if (!slot)
                slot = std::make_shared<CachedGrammars>();
            entry = slot;
        }
        // Everything about an entry is read and written under its own lock. Parsers still
        // using grammars of a stale entry keep their pool alive until they finish.
        std::lock_guard building(entry->building);
        if (entry->built && !Fresh(*entry)) {
            entry->built = false;
            entry->idle.clear();
            entry->files.clear();
            ++entry->generation;
        }
        // A parse with a shared pool is a little slower than one that loads its own
        // grammars, so the grammars are compiled apart only for the second document
        // that needs them: a single document pays nothing for the cache.
        if (!entry->seen) {
            entry->seen = true;
            return nullptr;
        }
        // Xerces-C builds parts of a compiled grammar on first use (the character maps of a
        // pattern's ranges among them) without a lock, so a pool serves one parser at a time:
        // a parser takes an idle pool of the set, or one compiled for it, and gives it back
        // when done. There are never more pools of a set than parsers at once.
        std::shared_ptr<xc::XMLGrammarPool> pool;
        if (!entry->idle.empty()) {
            pool = std::move(entry->idle.back());
            entry->idle.pop_back();
        } else if (!entry->built || entry->cacheable) {
            entry->pool.reset();
            build(*entry);
            entry->built = true;
            entry->cacheable = entry->pool != nullptr;
            pool = std::move(entry->pool);
        }
        if (!pool)
            return nullptr;
        xc::XMLGrammarPool *lent = pool.get();
        return std::shared_ptr<xc::XMLGrammarPool>(lent,
            [entry, pool = std::move(pool), generation = entry->generation](
                xc::XMLGrammarPool *) mutable {
                std::lock_guard back(entry->building);
                if (entry->generation == generation)
                    entry->idle.push_back(std::move(pool));
                pool.reset();
            });
    }

private:
    static bool Fresh(const CachedGrammars &entry)
    {
        for (const SchemaFileStamp &file : entry.files) {
            if (!(StampOf(file.path) == file))
                return false;
        }
        return true;
    }

    std::mutex FLock;
    std::map<std::string, std::shared_ptr<CachedGrammars>> FEntries;
};

std::unique_ptr<GrammarCache> ProcessGrammars;

// Builds every content model of the pool's grammars and its text for messages, which the
// parser otherwise makes on first use: parsers sharing the locked pool then only read them.
void BuildContentModels(xc::XMLGrammarPool &pool)
{
    auto grammars = pool.getGrammarEnumerator();
    while (grammars.hasMoreElements()) {
        xc::Grammar &grammar = grammars.nextElement();
        if (grammar.getGrammarType() != xc::Grammar::SchemaGrammarType)
            continue;
        auto &schema = static_cast<xc::SchemaGrammar &>(grammar);
        if (xc::RefHashTableOf<xc::ComplexTypeInfo> *types = schema.getComplexTypeRegistry()) {
            xc::RefHashTableOfEnumerator<xc::ComplexTypeInfo> each(types);
            while (each.hasMoreElements()) {
                xc::ComplexTypeInfo &type = each.nextElement();
                type.getContentModel();
                type.getFormattedContentModel();
            }
        }
        auto decls = schema.getElemEnumerator();
        while (decls.hasMoreElements()) {
            if (xc::ComplexTypeInfo *type = decls.nextElement().getComplexTypeInfo()) {
                type->getContentModel();
                type->getFormattedContentModel();
            }
        }
    }
}

// Compiles the schemas of a document's root into a locked pool. Any message while compiling,
// a remote schema or a missing file leaves the pool empty: such a document is validated
// without the cache, so that its report shows what the parser says about its schemas.
void CompileGrammars(CachedGrammars &entry, const std::vector<std::string> &resolved,
    const ValidationOptions &options, const std::string &systemId)
{
    try {
        // A file changed while it is compiled must not be taken for the file compiled.
        const auto started = std::chrono::system_clock::now() - std::chrono::seconds(2);
        const std::int64_t startedNs
            = std::chrono::duration_cast<std::chrono::nanoseconds>(started.time_since_epoch())
                  .count();
        const auto counted = std::make_shared<CountedPool>(
            options.parserMemoryLimit ? options.parserMemoryLimit : DefaultParserMemoryLimit());
        std::shared_ptr<xc::XMLGrammarPool> pool(counted, &counted->pool);
        std::vector<ValidationIssue> issues;
        std::vector<SchemaFileStamp> files;
        {
            xc::SAX2XMLReaderImpl reader(&counted->memory, pool.get());
            ApplyValidationFeatures(reader, true);
            xc::SecurityManager security;
            reader.setProperty(xc::XMLUni::fgXercesSecurityManager, &security);
            IssueCollector collector(issues);
            SchemaResolver resolver(options, systemId, issues);
            reader.setErrorHandler(&collector);
            reader.setXMLEntityResolver(&resolver);
            for (std::size_t i = 0; i < resolved.size(); ++i) {
                FileInputSource source(resolved[i], resolved[i], nullptr, true);
                if (!reader.loadGrammar(source, xc::Grammar::SchemaGrammarType, true))
                    return;
            }
            if (!issues.empty() || resolver.FetchedRemote())
                return;
            for (const std::string &path : resolved)
                files.push_back(StampOf(path));
            for (const std::string &path : resolver.LocalFiles())
                files.push_back(StampOf(path));
            for (const SchemaFileStamp &file : files) {
                if (!file.stamp
                    || file.stamp->modifiedSeconds * 1'000'000'000 + file.stamp->modifiedNanoseconds
                        >= startedNs)
                    return;
            }
        }
        BuildContentModels(*pool);
        pool->lockPool();
        // Only a pool that is kept replaces the stamps: pools of an earlier compile may still
        // be lent out and are judged by them.
        entry.files = std::move(files);
        entry.pool = std::move(pool);
    } catch (...) {
        // Nothing is cached: the document's own parse compiles its schemas and reports what
        // went wrong.
        DebugLogCaught("Schemas not cached", {}, CaughtParserExceptionText);
        entry.pool.reset();
    }
}

} // namespace

void OpenProcessGrammars()
{
    ProcessGrammars = std::make_unique<GrammarCache>();
}

void CloseProcessGrammars()
{
    ProcessGrammars.reset();
}

std::shared_ptr<xc::XMLGrammarPool> CachedPoolFor(
    const RootSchemaLocations &root, const std::string &systemId, const ValidationOptions &options)
{
    if (!ProcessGrammars || !options.useGrammarCache || !root.NamesSchema())
        return nullptr;
    std::vector<ValidationIssue> unused;
    SchemaResolver resolver(options, systemId, unused);
    std::string key;
    std::vector<std::string> resolved;
    auto add = [&](const std::string &ns, const std::string &location) {
        const auto where = resolver.Resolve(location, ns, systemId);
        // Anything but a regular file is left to the parse, which names it in the report; a
        // schema packed in an archive is never cached, so that it is not taken for another
        // archive's or an installed schema of the same name.
        struct stat st
        {
        };
        if (where.remote || where.packed != PackedSchemas::Lookup::Kind::Outside
            || where.location.empty() || ::stat(where.location.c_str(), &st) != 0
            || !S_ISREG(st.st_mode))
            return false;
        key += ns + '\n' + where.location + '\n';
        resolved.push_back(where.location);
        return true;
    };
    for (std::size_t i = 0; i < root.pairs.size(); ++i) {
        // A namespace named twice: the parser takes the first file, a compiled pool would
        // merge both, so such a document is validated without the cache.
        for (std::size_t j = 0; j < i; ++j) {
            if (root.pairs[j].first == root.pairs[i].first)
                return nullptr;
        }
        if (!add(root.pairs[i].first, root.pairs[i].second))
            return nullptr;
    }
    if (!root.noNamespace.empty() && !add({}, root.noNamespace))
        return nullptr;
    key += options.schemasPath;
    return ProcessGrammars->PoolFor(
        key, [&](CachedGrammars &entry) { CompileGrammars(entry, resolved, options, systemId); });
}
