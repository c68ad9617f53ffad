// Reading and writing INI files by the Windows profile rules.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Reader of INI files with the Windows profile rules: section names and keys compared
// without regard to ASCII letter case, blanks around keys and values ignored, one pair of
// enclosing quotes removed, values cut to 2047 characters. A file that starts with a UTF-16
// little-endian byte-order mark is read as UTF-16; any other file as UTF-8 when it is valid
// UTF-8 (byte-order mark or not), otherwise as Windows-1250.
//
// Writing follows the same rules: the first section of the name gets the key, replaced in
// place or added after the section's last line; a missing section is added at the end. Every
// other byte of the file stays as it was, and the file keeps its encoding and line breaks.
class IniFile
{
public:
    static constexpr std::size_t MaxValueLength = 2047;

    enum class Encoding { Utf8, Utf8Bom, Utf16Le, Windows1250 };

    struct Line
    {
        std::string text; // the line as decoded, without its line break
        std::optional<std::string> section; // set on a section header line
        std::optional<std::string> key; // set on an entry line (trimmed key)
        std::string value; // trimmed raw value of an entry line
    };

    // A missing or unreadable file gives an empty document.
    static IniFile Load(const std::string &path);
    static IniFile Parse(const std::string &bytes);

    // Value of key in section, or nullopt when the section or the key is missing.
    std::optional<std::string> Read(const std::string &section, const std::string &key) const;
    std::string ReadString(
        const std::string &section, const std::string &key, const std::string &defaultValue) const;
    // Keys of section in file order, each once.
    std::vector<std::string> ReadKeys(const std::string &section) const;
    bool SectionExists(const std::string &section) const;

    const std::vector<Line> &Lines() const { return FLines; }
    Encoding FileEncoding() const { return FEncoding; }

    // Writes value as key of section into the file at path (created when missing). The file
    // is replaced as a whole through a temporary file beside it, so a failed write leaves the
    // old file untouched. Raises IniWriteError "Unable to write to <path>" on failure, also
    // when the file is there but cannot be read.
    static void WriteString(const std::string &path, const std::string &section,
        const std::string &key, const std::string &value);

    // Decodes the bytes of an INI file by the rules above.
    static std::string DecodeBytes(const std::string &bytes, Encoding *encoding = nullptr);
    // Removes one pair of enclosing quotes and cuts to MaxValueLength characters.
    static std::string CookValue(const std::string &rawValue);

private:
    // Lines [first, second) hold the entries of the first section of that name.
    std::pair<std::size_t, std::size_t> SectionRange(const std::string &section) const;

    std::vector<Line> FLines;
    Encoding FEncoding = Encoding::Utf8;
};

class IniWriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
