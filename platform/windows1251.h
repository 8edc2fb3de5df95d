#pragma once
// The system's texts are Windows-1251 bytes (log, messages); SDL displays UTF-8.

#include <string>

// UTF-8 of a Windows-1251 text. ASCII stays as it is; 0x98, the one byte without a
// character, becomes U+FFFD.
std::string Utf8FromWindows1251(const std::string& text);
