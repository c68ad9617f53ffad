// Small routines shared by the program: loose numbers in text, the locale's dates and decimals.
#pragma once

#include <ctime>
#include <string>

// Small routines shared by the program. Texts are UTF-8.

// The temporary folder ($TMPDIR or /tmp), ending in a separator.
std::string TempFolder();

// Reads a decimal number written with a point or a comma, ignoring other characters:
// "2023,5", "2023.5" and "v 2023.5" all give 2023.5; a text without digits gives 0. Of a
// text that is still malformed after cleaning, the longest leading number counts.
double StrToFloatLoose(const std::string &text);

// The path without the extension of its file name (the text from the file name's last
// dot); a path whose file name has no dot stays as it is.
std::string PathWithoutExt(const std::string &path);

// The date and time in the user's locale format: short date, a space, long time; only the
// short date when withTime is false.
std::string LocaleDateTimeText(std::time_t time, bool withTime = true);

// Decimal separator of the user's locale (LC_ALL, LC_NUMERIC or LANG), "." when unknown.
std::string LocaleDecimalSeparator();

// Decimal text in general format with up to 15 significant digits and the given separator.
std::string FloatToText(double value, const std::string &decimalSeparator);

// A whole number from 0 to range - 1 from the process's pseudo-random generator.
int RandomInt(int range);
