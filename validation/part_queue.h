// Hands the parts of a document from the scan that finds them to the threads that parse them.
#pragma once

#include "document_parts.h"
#include "part_merge.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

// Parts published by the scan as it finds them, taken by the parsers in file order, each with
// the outcome of its parse.
class PartQueue
{
public:
    struct Entry
    {
        DocumentPart part;
        PartOutcome outcome;
    };

    void Publish(DocumentPart part)
    {
        {
            std::lock_guard guard(FLock);
            FEntries.push_back({std::move(part), {}});
        }
        FReady.notify_one();
    }
    // No more parts will be published; those published are still taken.
    void Close()
    {
        {
            std::lock_guard guard(FLock);
            FClosed = true;
        }
        FReady.notify_all();
    }
    // No part is taken any more.
    void Stop()
    {
        {
            std::lock_guard guard(FLock);
            FClosed = FStopped = true;
        }
        FReady.notify_all();
    }
    // The next part and its index, waiting for the scan to publish it; null when none is left.
    Entry *Take(std::size_t &index)
    {
        std::unique_lock guard(FLock);
        FReady.wait(guard, [this] { return FNext < FEntries.size() || FClosed; });
        if (FStopped || FNext >= FEntries.size())
            return nullptr;
        index = FNext++;
        return &FEntries[index]; // a deque keeps its elements in place as it grows
    }
    // Once every parser is done.
    std::deque<Entry> &Entries() { return FEntries; }

private:
    std::mutex FLock;
    std::condition_variable FReady;
    std::deque<Entry> FEntries;
    std::size_t FNext = 0;
    bool FClosed = false;
    bool FStopped = false;
};
