/*
 * Reads and rewrites single keys of a GBK-encoded INI file. Both read and write load the whole
 * file, split it into lines that keep their byte offsets, and let locate find the section and key.
 * Write then splices key=value into the bytes at those offsets and hands the whole text to
 * replaceFileContents, so the bytes around that line are kept. Texts are converted from UTF-8 to
 * GBK before matching and back after reading. SettingsFile wraps AppSettings, creating the folder
 * first and reporting the first failed write of a run.
 */
#include "shell/app_settings.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "base/ascii_case.h"
#include "base/file_replace.h"
#include "base/gbk.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace velmora {

namespace {

// The text is a view into the bytes that were split, so it is valid only while that string lives
// unchanged.
struct Line {
    std::string_view text;  // without its line ending
    std::size_t begin = 0;  // offset of the line in the file
    std::size_t end = 0;    // offset just after the text (before the line ending)
};

// A '\r' before '\n' is dropped, so CRLF and LF files split alike: "a\r\nb" gives "a" at 0..1 and
// "b" at 3..4. A trailing newline adds no empty line, and empty input gives no lines.
std::vector<Line> splitLines(std::string_view bytes)
{
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        std::size_t newline = bytes.find('\n', begin);
        const std::size_t next = newline == std::string_view::npos ? bytes.size() : newline + 1;
        std::size_t end = newline == std::string_view::npos ? bytes.size() : newline;
        if (end > begin && bytes[end - 1] == '\r') {
            --end;
        }
        lines.push_back({bytes.substr(begin, end - begin), begin, end});
        begin = next;
    }
    return lines;
}

std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool sameName(std::string_view a, std::string_view b)
{
    return equalIgnoringAsciiCase(a, b);
}

// The name of a "[name]" line.
std::optional<std::string_view> sectionName(std::string_view line)
{
    // Text after ']' is ignored, so "[main] ; x" names "main"; a '[' line with no ']' is not a
    // header.
    line = trimmed(line);
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return trimmed(line.substr(1, close - 1));
}

bool isComment(std::string_view line)
{
    line = trimmed(line);
    return !line.empty() && (line.front() == ';' || line.front() == '#');
}

// One scan's result: lastContentLine, the section's last non-blank line, is where write adds a
// missing key, and value is already trimmed.
struct Located {
    bool sectionFound = false;
    std::size_t sectionLine = 0;      // index of the "[section]" line
    std::size_t lastContentLine = 0;  // last non-blank line of the section
    std::optional<std::size_t> keyLine;
    std::string_view value;
};

// Only the first section with a matching name is searched, and the scan stops at the next header.
// Inside it, the first non-comment line whose trimmed text before its first '=' matches the key
// wins, so values may contain '='.
Located locate(const std::vector<Line>& lines, std::string_view section, std::string_view key)
{
    Located found;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view text = lines[i].text;
        if (auto name = sectionName(text)) {
            if (inSection) {
                break;
            }
            if (sameName(*name, section)) {
                inSection = true;
                found.sectionFound = true;
                found.sectionLine = i;
                found.lastContentLine = i;
            }
            continue;
        }
        if (!inSection) {
            continue;
        }
        // Comments count as content, so a new key goes after a trailing comment, not before it.
        if (!trimmed(text).empty()) {
            found.lastContentLine = i;
        }
        if (isComment(text)) {
            continue;
        }
        const std::size_t equals = text.find('=');
        if (equals != std::string_view::npos && sameName(trimmed(text.substr(0, equals)), key)) {
            found.keyLine = i;
            found.value = trimmed(text.substr(equals + 1));
            break;
        }
    }
    return found;
}

// Binary mode keeps every '\r' so offsets match the file; an open or read error gives none, an
// empty file an empty string.
std::optional<std::string> readBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad()) {
        return std::nullopt;
    }
    return std::move(bytes).str();
}

}  // namespace

AppSettings::AppSettings(std::filesystem::path file, std::string section)
    : m_file(std::move(file)), m_section(std::move(section))
{
}

// An unreadable file, a section or key with no GBK form, or a value that does not convert back all
// give defaultText; an existing empty value gives an empty string.
std::string AppSettings::read(const std::string& key, const std::string& defaultText) const
{
    const auto bytes = readBytes(m_file);
    const auto section = utf8ToGbk(m_section);
    const auto gbkKey = utf8ToGbk(key);
    if (!bytes || !section || !gbkKey) {
        return defaultText;
    }
    const std::vector<Line> lines = splitLines(*bytes);
    const Located found = locate(lines, *section, *gbkKey);
    if (!found.keyLine) {
        return defaultText;
    }
    return gbkToUtf8(found.value).value_or(defaultText);
}

Status AppSettings::write(const std::string& key, const std::string& value) const
{
    const auto section = utf8ToGbk(m_section);
    const auto gbkKey = utf8ToGbk(key);
    const auto gbkValue = utf8ToGbk(value);
    // A key with '=' or a line break, or a value with a line break, would split differently on the
    // next read, so such texts are refused before the file is touched.
    if (!section || !gbkKey || !gbkValue || gbkKey->find_first_of("=\r\n") != std::string::npos
        || gbkValue->find_first_of("\r\n") != std::string::npos) {
        return Failure{"设置无法保存", "the value cannot be written in the file's code page"};
    }
    std::error_code error;
    std::string bytes;
    if (std::filesystem::exists(m_file, error)) {
        auto existing = readBytes(m_file);
        if (!existing) {
            return Failure{"设置无法保存", "the file cannot be read"};
        }
        bytes = std::move(*existing);
    }
    // A new or empty file, or one with any CRLF, gets CRLF; a file with only LF endings keeps LF.
    const bool crlf = bytes.empty() || bytes.find("\r\n") != std::string::npos;
    const std::string newline = crlf ? "\r\n" : "\n";
    const std::string entry = *gbkKey + "=" + *gbkValue;

    const std::vector<Line> lines = splitLines(bytes);
    const Located found = locate(lines, *section, *gbkKey);
    // Only the old text range is replaced; the line's original ending stays.
    if (found.keyLine) {
        const Line& line = lines[*found.keyLine];
        bytes.replace(line.begin, line.end - line.begin, entry);
    } else if (found.sectionFound) {
        const Line& after = lines[found.lastContentLine];
        const bool hasEnding = after.end < bytes.size();
        // The entry goes right after the last content line's ending, before any blank lines: in
        // "[s]\r\nk=1\r\n\r\n", "k=1" ends at 8 and the entry is inserted at 10. A last line with
        // no ending is the file's end, so a newline goes first.
        if (hasEnding) {
            const std::size_t next = bytes.find('\n', after.end) + 1;
            bytes.insert(next, entry + newline);
        } else {
            bytes += newline + entry + newline;
        }
    } else {
        // An unterminated last line is ended before the new section is appended.
        if (!bytes.empty() && bytes.back() != '\n') {
            bytes += newline;
        }
        bytes += "[" + *section + "]" + newline + entry + newline;
    }
    std::string whyNot;
    if (!replaceFileContents(m_file, bytes, whyNot)) {
        return Failure{"设置无法保存", whyNot};
    }
    return Done{};
}

std::filesystem::path settingsFileIn(const std::filesystem::path& directory)
{
    return directory / utf8Path("配置.ini");
}

std::filesystem::path chooseSettingsFile(const std::filesystem::path& workingDirectory,
                                         const std::filesystem::path& configDirectory)
{
    const std::filesystem::path portable = settingsFileIn(workingDirectory);
    std::error_code error;
    // With no configuration folder the working folder is used; otherwise only an existing regular
    // file there wins. is_regular_file gives false when the check fails, which counts as no
    // portable file.
    if (configDirectory.empty() || (!workingDirectory.empty() && std::filesystem::is_regular_file(portable, error))) {
        return portable;
    }
    return settingsFileIn(configDirectory);
}

SettingsFile::SettingsFile(std::filesystem::path file, std::string section,
                           std::function<void(const std::string&)> tell)
    : m_settings(std::move(file), std::move(section)), m_tell(std::move(tell))
{
}

std::string SettingsFile::read(const std::string& key, const std::string& defaultText) const
{
    return m_settings.read(key, defaultText);
}

void SettingsFile::write(const std::string& key, const std::string& value)
{
    // A fresh user has no configuration folder yet.
    std::error_code error;
    // An existing folder is no error; a failure here skips the write and is reported like a failed
    // write.
    std::filesystem::create_directories(m_settings.file().parent_path(), error);
    const Status written = error ? Status(Failure{"设置无法保存", error.message()}) : m_settings.write(key, value);
    // m_told is set at the first failure even without a callback, and success never clears it, so
    // a run reports at most once.
    if (written || m_told) {
        return;
    }
    m_told = true;
    if (m_tell) {
        m_tell("设置无法保存到 " + pathText(m_settings.file()) + "：" + written.failure().cause
               + "。本次运行中设置仍然有效。");
    }
}

void markSettingsFileHidden([[maybe_unused]] const std::filesystem::path& file)
{
#ifdef _WIN32
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN);
#endif
}

}  // namespace velmora
