#include "ini_file.h"

#include "text.h"

#include <fstream>
#include <iterator>
#include <sstream>

IniFile IniFile::Load(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return Parse(buffer.str());
}

std::string IniFile::DecodeBytes(const std::string &bytes, Encoding *encoding)
{
    Encoding found;
    std::string decoded;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF
        && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        found = Encoding::Utf16Le;
        decoded = text::ToUtf8(std::string_view(bytes).substr(2), "UTF-16LE");
    } else if (text::StartsWith(bytes, "\xEF\xBB\xBF") && text::IsValidUtf8(bytes)) {
        found = Encoding::Utf8Bom;
        decoded = bytes.substr(3);
    } else if (text::IsValidUtf8(bytes)) {
        found = Encoding::Utf8;
        decoded = bytes;
    } else {
        found = Encoding::Windows1250;
        decoded = text::ToUtf8(bytes, "WINDOWS-1250");
    }
    if (encoding)
        *encoding = found;
    return decoded;
}

std::string IniFile::CookValue(const std::string &rawValue)
{
    std::string value = rawValue;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (value.size() > MaxValueLength) {
        // Cut by characters, never inside a UTF-8 sequence.
        std::size_t count = 0;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if ((static_cast<unsigned char>(value[i]) & 0xC0) != 0x80) {
                if (count == MaxValueLength) {
                    value.resize(i);
                    break;
                }
                ++count;
            }
        }
    }
    return value;
}

IniFile IniFile::Parse(const std::string &bytes)
{
    IniFile ini;
    const std::string decoded = DecodeBytes(bytes, &ini.FEncoding);
    std::size_t pos = 0;
    while (pos < decoded.size()) {
        std::size_t end = decoded.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = decoded.size();
        Line line;
        line.text = decoded.substr(pos, end - pos);
        const std::string trimmed = text::Trim(line.text);
        if (!trimmed.empty() && trimmed.front() == '[') {
            const auto close = trimmed.find_last_of(']');
            line.section = text::Trim(trimmed.substr(1, close == std::string::npos
                                                            ? std::string::npos
                                                            : close - 1));
        } else if (!trimmed.empty() && trimmed.front() != ';') {
            const auto eq = trimmed.find('=');
            line.key = text::Trim(trimmed.substr(0, eq));
            if (eq != std::string::npos)
                line.value = text::Trim(trimmed.substr(eq + 1));
        }
        ini.FLines.push_back(std::move(line));
        if (end < decoded.size() && decoded[end] == '\r' && end + 1 < decoded.size()
            && decoded[end + 1] == '\n')
            ++end;
        pos = end + 1;
    }
    return ini;
}

std::pair<std::size_t, std::size_t> IniFile::SectionRange(const std::string &section) const
{
    // Only the first section of a name counts, as with the platform's reader.
    const std::string wanted = text::Trim(section);
    for (std::size_t i = 0; i < FLines.size(); ++i) {
        if (FLines[i].section && text::SameTextAscii(*FLines[i].section, wanted)) {
            std::size_t end = i + 1;
            while (end < FLines.size() && !FLines[end].section)
                ++end;
            return {i + 1, end};
        }
    }
    return {FLines.size(), FLines.size()};
}

std::optional<std::string> IniFile::Read(const std::string &section, const std::string &key) const
{
    const std::string wantedKey = text::Trim(key);
    const auto [begin, end] = SectionRange(section);
    for (std::size_t i = begin; i < end; ++i) {
        if (FLines[i].key && text::SameTextAscii(*FLines[i].key, wantedKey))
            return CookValue(FLines[i].value);
    }
    return std::nullopt;
}

std::string IniFile::ReadString(const std::string &section, const std::string &key,
                                const std::string &defaultValue) const
{
    return Read(section, key).value_or(defaultValue);
}

std::vector<std::string> IniFile::ReadKeys(const std::string &section) const
{
    std::vector<std::string> keys;
    const auto [begin, end] = SectionRange(section);
    for (std::size_t i = begin; i < end; ++i) {
        const auto &key = FLines[i].key;
        if (!key || key->empty())
            continue;
        bool seen = false;
        for (const auto &k : keys)
            seen = seen || text::SameTextAscii(k, *key);
        if (!seen)
            keys.push_back(*key);
    }
    return keys;
}

bool IniFile::SectionExists(const std::string &section) const
{
    for (const Line &line : FLines) {
        if (line.section && text::SameTextAscii(*line.section, text::Trim(section)))
            return true;
    }
    return false;
}
