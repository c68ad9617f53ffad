// Reading and writing INI files by the Windows profile rules.
#include "ini_file.h"

#include "file_io.h"
#include "text.h"

IniFile IniFile::Load(const std::string &path)
{
    std::string bytes;
    // A missing or unreadable file gives an IniFile without lines, so that every read falls back
    // to its default.
    if (!ReadFileBytes(path, bytes))
        return {};
    return Parse(bytes);
}

std::string IniFile::DecodeBytes(const std::string &bytes, Encoding *encoding)
{
    Encoding found;
    std::string decoded;
    // The order of the tests matters: the marks come first, then plain UTF-8, and the code page
    // takes what is left. A file of ASCII characters alone therefore counts as UTF-8.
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
    // Takes off one matching pair of quotes, so spaces inside them survive the trimming done by
    // Parse. A lone quote character stays, as the length of 2 is required.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    // The byte count is only a first test: a value may have more bytes than the limit but not more
    // characters.
    if (value.size() > MaxValueLength) {
        // Cut by characters, never inside a UTF-8 sequence.
        std::size_t count = 0;
        for (std::size_t i = 0; i < value.size(); ++i) {
            // Bytes of the form 10xxxxxx continue a character and are not counted. If the limit
            // were 3, "aébc" would be cut at byte 4, before the "c", as "é" takes two bytes.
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

// Every line gets an entry, blank lines and comments included, because WriteString uses an entry's
// index to find the same line in the raw file.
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
            // The last bracket closes the name, so "[a]b]" is section "a]b"; without one, "[abc"
            // is section "abc".
            const auto close = trimmed.find_last_of(']');
            line.section = text::Trim(
                trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        } else if (!trimmed.empty() && trimmed.front() != ';') {
            // The first equals sign divides the line: "a=b=c" is key "a" with value "b=c". A line
            // without one is a key with an empty value.
            const auto eq = trimmed.find('=');
            line.key = text::Trim(trimmed.substr(0, eq));
            if (eq != std::string::npos)
                line.value = text::Trim(trimmed.substr(eq + 1));
        }
        ini.FLines.push_back(std::move(line));
        // CR LF is one break; taken as two it would add a blank line and shift the indexes that
        // follow.
        if (end < decoded.size() && decoded[end] == '\r' && end + 1 < decoded.size()
            && decoded[end + 1] == '\n')
            ++end;
        pos = end + 1;
    }
    return ini;
}

// Gives the lines after the section's header up to the next header, end excluded. A missing
// section and a header on the last line both give the same empty range, so SectionExists is needed
// to tell them apart.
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
    // The first line with the key wins. Lines before the first header belong to no range and
    // cannot be read.
    for (std::size_t i = begin; i < end; ++i) {
        if (FLines[i].key && text::SameTextAscii(*FLines[i].key, wantedKey))
            return CookValue(FLines[i].value);
    }
    return std::nullopt;
}

std::string IniFile::ReadString(
    const std::string &section, const std::string &key, const std::string &defaultValue) const
{
    // The default stands in for a missing key only; a key that is there with no value gives an
    // empty string.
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
        // Repeats are dropped and the first spelling is kept, matching the line that Read would
        // use.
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

namespace {

// One line of an INI file as stored: its bytes in the file's encoding, without and with its
// line break. Writing edits whole lines and copies all others byte for byte.
struct RawLine
{
    std::string content;
    std::string lineBreak;
};

// A file taken apart so that JoinRaw gives back the same bytes when nothing is edited. The byte
// order mark is held apart from the first line's content.
struct RawFile
{
    IniFile::Encoding encoding = IniFile::Encoding::Utf8;
    std::string bom;
    std::vector<RawLine> lines;
};

bool IsUtf16(IniFile::Encoding encoding)
{
    return encoding == IniFile::Encoding::Utf16Le;
}

// Splits the bytes at CR LF, LF and CR, looking at whole UTF-16 code units in a UTF-16 file.
RawFile SplitRaw(const std::string &bytes)
{
    RawFile file;
    // Only the encoding is wanted here; the decoded text is dropped.
    IniFile::DecodeBytes(bytes, &file.encoding);
    if (IsUtf16(file.encoding))
        file.bom = bytes.substr(0, 2);
    else if (file.encoding == IniFile::Encoding::Utf8Bom)
        file.bom = bytes.substr(0, 3);
    const std::size_t unit = IsUtf16(file.encoding) ? 2 : 1;
    // Gives -1 past the end, and 0x100 for a UTF-16 unit whose high byte is set. So U+010A, stored
    // as 0A 01, is not mistaken for a line feed.
    auto unitAt = [&](std::size_t i) -> int {
        if (i + unit > bytes.size())
            return -1;
        if (unit == 2)
            return bytes[i + 1] == 0 ? static_cast<unsigned char>(bytes[i]) : 0x100;
        return static_cast<unsigned char>(bytes[i]);
    };
    std::size_t start = file.bom.size();
    std::size_t pos = start;
    while (pos < bytes.size()) {
        const int c = unitAt(pos);
        if (c != '\r' && c != '\n') {
            pos += unit;
            continue;
        }
        std::size_t end = pos + unit;
        if (c == '\r' && unitAt(end) == '\n')
            end += unit;
        file.lines.push_back({bytes.substr(start, pos - start), bytes.substr(pos, end - pos)});
        start = pos = end;
    }
    // A last line without a break is kept with an empty one; a file that ends in a break gets no
    // extra line, as in Parse.
    if (start < bytes.size())
        file.lines.push_back({bytes.substr(start), {}});
    return file;
}

const char *Charset(IniFile::Encoding encoding)
{
    switch (encoding) {
    case IniFile::Encoding::Utf16Le:
        return "UTF-16LE";
    case IniFile::Encoding::Windows1250:
        return "WINDOWS-1250";
    case IniFile::Encoding::Utf8:
    case IniFile::Encoding::Utf8Bom:
        break;
    }
    return "UTF-8";
}

std::string DecodeLine(const RawLine &line, IniFile::Encoding encoding)
{
    return text::ToUtf8(line.content, Charset(encoding));
}

std::string EncodeText(const std::string &utf8, IniFile::Encoding encoding)
{
    return text::FromUtf8(utf8, Charset(encoding));
}

std::string JoinRaw(const RawFile &file)
{
    std::string bytes = file.bom;
    for (const RawLine &line : file.lines)
        bytes += line.content + line.lineBreak;
    return bytes;
}

} // namespace

void IniFile::WriteString(const std::string &path, const std::string &section,
    const std::string &key, const std::string &value)
{
    // A file that is there but cannot be read is not taken for empty: that would lose it.
    std::string bytes;
    if (!ReadFileBytes(path, bytes, true))
        throw IniWriteError("Unable to write to " + path);
    RawFile file = SplitRaw(bytes);
    // Used for a new file or one without breaks; otherwise the file's first break sets the style
    // of added lines. It is held as UTF-8 and encoded on insertion.
    std::string lineBreak = "\r\n";
    for (const RawLine &line : file.lines) {
        if (!line.lineBreak.empty()) {
            lineBreak = DecodeLine({line.lineBreak, {}}, file.encoding);
            break;
        }
    }
    const std::string wantedSection = text::Trim(section);
    const std::string wantedKey = text::Trim(key);

    // Lines are classified exactly as Parse does, so the reader finds what was written.
    const IniFile parsed = Parse(bytes);
    // The indexes found in the parsed lines are used on the raw ones below, so differing counts
    // would edit the wrong line.
    if (parsed.FLines.size() != file.lines.size())
        throw IniWriteError("Unable to write to " + path);
    auto newLine = [&](const std::string &utf8) {
        return RawLine {EncodeText(utf8, file.encoding), EncodeText(lineBreak, file.encoding)};
    };
    // A line that gets a successor must end in a line break.
    auto insertLine = [&](std::size_t index, const std::string &utf8) {
        if (index > 0 && file.lines[index - 1].lineBreak.empty())
            file.lines[index - 1].lineBreak = EncodeText(lineBreak, file.encoding);
        file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(index), newLine(utf8));
    };

    if (!parsed.SectionExists(wantedSection)) {
        // Each call takes the current line count, so the key lands after the header just added.
        insertLine(file.lines.size(), "[" + wantedSection + "]");
        insertLine(file.lines.size(), wantedKey + "=" + value);
    } else {
        const auto [first, end] = parsed.SectionRange(wantedSection);
        // A new key goes after the section's last line that is not blank, ahead of the blank lines
        // before the next header. With the header at 0, a key at 1, a blank at 2 and the next
        // header at 3, it goes in at 2.
        std::size_t insertAt = first;
        bool replaced = false;
        for (std::size_t i = first; i < end && !replaced; ++i) {
            const Line &line = parsed.FLines[i];
            if (line.key && text::SameTextAscii(*line.key, wantedKey)) {
                // The key keeps the file's spelling and the line its own break. The loop then
                // stops, so later duplicates stay as they are; Read does not reach them.
                file.lines[i].content = EncodeText(*line.key + "=" + value, file.encoding);
                replaced = true;
            } else if (!text::Trim(line.text).empty()) {
                insertAt = i + 1;
            }
        }
        if (!replaced)
            insertLine(insertAt, wantedKey + "=" + value);
    }
    // A value the file cannot hold (a character its code page lacks, a line break) or a file
    // that cannot be edited line by line (UTF-16 of an odd length) would not read back.
    const std::string written = JoinRaw(file);
    // The result is read back in memory before the file is touched. The expected value is trimmed
    // and cooked too, since Read does both: writing "x" in quotes reads back as x without them.
    if (Parse(written).Read(wantedSection, wantedKey) != CookValue(text::Trim(value))
        || !WriteFileAtomically(path, written))
        throw IniWriteError("Unable to write to " + path);
}
