#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Reader of INI files with the Windows profile rules: section names and keys compared
// without regard to ASCII letter case, blanks around keys and values ignored, one pair of
// enclosing quotes removed, values cut to 2047 characters. A file that starts with a UTF-16
// little-endian byte-order mark is read as UTF-16; any other file as UTF-8 when it is valid
// UTF-8 (byte-order mark or not), otherwise as Windows-1250.
class IniFile
{
public:
    static constexpr std::size_t MaxValueLength = 2047;

    enum class Encoding { Utf8, Utf8Bom, Utf16Le, Windows1250 };

    struct Line
    {
        std::string text;                 // the line as decoded, without its line break
        std::optional<std::string> section; // set on a section header line
        std::optional<std::string> key;     // set on an entry line (trimmed key)
        std::string value;                  // trimmed raw value of an entry line
    };

    // A missing or unreadable file gives an empty document.
    static IniFile Load(const std::string &path);
    static IniFile Parse(const std::string &bytes);

    // Value of key in section, or nullopt when the section or the key is missing.
    std::optional<std::string> Read(const std::string &section, const std::string &key) const;
    std::string ReadString(const std::string &section, const std::string &key,
                           const std::string &defaultValue) const;
    // Keys of section in file order, each once.
    std::vector<std::string> ReadKeys(const std::string &section) const;
    bool SectionExists(const std::string &section) const;

    const std::vector<Line> &Lines() const { return FLines; }
    Encoding FileEncoding() const { return FEncoding; }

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
