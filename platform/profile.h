#pragma once
// Reading an ini-style settings text the way the private-profile calls do:
// section and key names compared without case, the first match wins, values trimmed,
// surrounding quotes dropped from strings; an integer is an optional sign and decimal
// digits (a value that does not start with one reads 0); the default when the section
// or key is missing.

#include <optional>
#include <string>
#include <string_view>

// The raw value of section/key in `text`, or nothing when it is not there.
std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section, std::string_view key);

int ReadProfileIntFrom(std::string_view text, const char* section, const char* key, int defaultValue);
std::string ReadProfileStringFrom(std::string_view text, const char* section, const char* key,
                                  const char* defaultValue);

// The whole settings file, or an empty text when it cannot be read.
std::string LoadProfileText(const char* path);
