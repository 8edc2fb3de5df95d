/*
 * Parses ini-style text line by line: FindProfileValue walks sections and keys, and the two
 * readers turn its raw value into an int or an unquoted string. They fall back to the caller's
 * default when nothing is found. LoadProfileText supplies the text from a file.
 */
#include "platform/profile.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

}  // namespace

std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section, std::string_view key)
{
    // A leading UTF-8 byte order mark is dropped so that the first line's bracket or key is still
    // recognised.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    section = trim(section);
    key = trim(key);

    bool inSection = false;
    while (!text.empty()) {
        // With no newline left, the whole rest is the last line, and removing all of it ends the
        // loop.
        const size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            // A header without a closing bracket switches the section off, so no key matches until
            // the next valid header; a section named again later is searched again.
            inSection = close != std::string_view::npos && equalNoCase(trim(line.substr(1, close - 1)), section);
            continue;
        }
        if (!inSection)
            continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        // Returning at once makes the first matching key win.
        if (equalNoCase(trim(line.substr(0, equals)), key))
            return std::string(trim(line.substr(equals + 1)));
    }
    return std::nullopt;
}

int ReadProfileIntFrom(std::string_view text, const char* section, const char* key, int defaultValue)
{
    const std::optional<std::string> value = FindProfileValue(text, section, key);
    if (!value)
        return defaultValue;

    const std::string& s = *value;
    size_t i = 0;
    bool negative = false;
    // For example, "-12x" reads the sign, then 12, stops at x and gives -12; "abc" gives 0.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    // Digits beyond 32 bits wrap, as unsigned arithmetic does.
    uint32_t magnitude = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        magnitude = magnitude * 10u + static_cast<uint32_t>(s[i] - '0');
    if (negative)
        magnitude = 0u - magnitude;
    return static_cast<int>(static_cast<int32_t>(magnitude));
}

std::string ReadProfileStringFrom(std::string_view text, const char* section, const char* key,
                                  const char* defaultValue)
{
    const std::optional<std::string> value = FindProfileValue(text, section, key);
    if (!value)
        return defaultValue;
    const std::string& s = *value;
    // Quotes are dropped only when both ends hold the same quote character; a lone quote stays.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

std::string LoadProfileText(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    // An unreadable file gives empty text, so every lookup returns its default.
    if (!in)
        return std::string();
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
