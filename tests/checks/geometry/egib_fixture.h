// Test helper: a 2021 EGiB delivery in zone 6 with a precinct, a 3 x 3 grid of parcels, their
// boundary points and buildings, sound or with one of each geometry fault planted.
#pragma once

#include <string>
#include <vector>

struct PlantedFault
{
    std::string Code; // the rule's code
    std::string Object; // gml:id of the object it is on
};

struct EgibFixture
{
    std::string Xml;
    std::vector<PlantedFault> Faults; // each found once, in no particular order
};

// srsName: the form the geometries name zone 6 in. planted: one of each fault; otherwise the
// delivery has no geometry finding. extra: sound parcels added east of the grid, to make the
// file long enough to be read in parts.
EgibFixture MakeEgibFixture(const std::string &srsName, bool planted, int extra = 0);
