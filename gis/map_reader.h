// Reads every object of a feature collection with its geometry for a map, on threads of its
// own, handing over what it has read as it goes.
#pragma once

#include "map_objects.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

class MapReader
{
public:
    // Starts reading the file on threads of its own: one finds the objects, the others read
    // their geometry (at least one).
    MapReader(const std::string &path, unsigned threads);
    // Stops the reading and waits for its threads.
    ~MapReader();
    MapReader(const MapReader &) = delete;
    MapReader &operator=(const MapReader &) = delete;

    // The objects read since the last call, moved out.
    MapObjects Take();
    // Every object is read (or the reading has given up); Take may still hold the last ones.
    bool Finished() const;
    // The file's CRS, once an object with a geometry has been read.
    MapCrs Crs() const;
    // Why the objects of the file cannot be found (English, for the debug log); empty when
    // they can.
    std::string Problem() const;
    // Bytes of the objects read, and of the file.
    std::uint64_t BytesRead() const;
    std::uint64_t BytesTotal() const;

    struct State;

private:
    std::shared_ptr<State> FState;
    std::vector<std::jthread> FThreads;
};
