// Numbers read straight from the character data of gml:pos, gml:posList and gml:coordinates.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace geometry {

// The numbers of a pos or posList, separated by white space, appended to out. On a text that
// is no number it stops and returns false, with that text in bad.
bool ReadNumbers(std::string_view text, std::vector<double> &out, std::string &bad);

// The tuples of gml:coordinates: coordinates separated by cs, tuples by ts (white space when
// ts is a space), decimal the decimal mark. Appends the coordinates to out and sets
// dimension to the tuples' size; false with bad set on a text that is no number or a tuple of
// another size than the first.
bool ReadCoordinateTuples(std::string_view text, char cs, char ts, char decimal,
    std::vector<double> &out, int &dimension, std::string &bad);

} // namespace geometry
