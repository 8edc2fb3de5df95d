/*
 * Tests the profile reader against one INI text: integers through ReadProfileIntFrom, strings
 * through ReadProfileStringFrom, and files on disk through LoadProfileText. kFile mixes CRLF and
 * LF line ends, odd spacing and case, a duplicate key, a repeated section, quotes and a line with
 * no equals sign. Each case pins down one rule the readers keep about which value wins, what
 * counts as a number and when the default is used.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

// Video's Width appears twice in the first section, and a second [Video] section further down adds
// Extra.
constexpr const char* kFile =
    "; a comment line\r\n"
    "[Video]\r\n"
    "Width = 1024\r\n"
    "window=0\r\n"
    "Freq=  85Hz  \r\n"
    "Bpp=-16\r\n"
    "zbuf=abc\r\n"
    "Height=\r\n"
    "Width=640\r\n"
    "[ game ]\n"
    "mapname = \"D01.blv\"\n"
    "quoted='out01.odm'\n"
    "half=\"open\n"
    "debug=+5\n"
    "maxfps=99999999999\n"
    "noequals\n"
    "[Video]\n"
    "Extra=7\n";

TEST(ProfileTest, IntegersFollowThePrivateProfileRules)
{
    struct Case {
        const char* section;
        const char* key;
        int defaultValue;
        int expected;
    };
    const Case cases[] = {
        {"Video", "Width", 800, 1024},     // trimmed; the first of two keys wins
        {"VIDEO", "WIDTH", 800, 1024},     // names without case
        {"Video", "Window", 1, 0},
        {"Video", "Freq", 70, 85},         // digits up to the first other character
        {"Video", "Bpp", 32, -16},
        {"Video", "zbuf", 24, 0},          // not a number: 0, not the default
        {"Video", "Height", 600, 0},       // present but empty
        {"Video", "Missing", 42, 42},
        {"Video", "Extra", 0, 7},          // a second section of the same name
        {"Nowhere", "Width", 800, 800},
        {"Game", "debug", 0, 5},           // section name trimmed, sign allowed
        {"Game", "noequals", 3, 3},
    };
    // The cases show that a key which is present but empty or not a number reads as 0, and only a
    // missing key or section gives the default.
    for (const Case& c : cases)
        EXPECT_EQ(ReadProfileIntFrom(kFile, c.section, c.key, c.defaultValue), c.expected)
            << c.section << "/" << c.key;
}

TEST(ProfileTest, StringsAreTrimmedAndUnquoted)
{
    struct Case {
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"mapname", "D01.blv"},
        {"quoted", "out01.odm"},
        {"half", "\"open"},
        {"missing", "fallback"},
    };
    // Quotes are stripped only as a matching pair around the value, single or double; "open keeps
    // its lone quote.
    for (const Case& c : cases)
        EXPECT_EQ(ReadProfileStringFrom(kFile, "Game", c.key, "fallback"), c.expected) << c.key;
}

TEST(ProfileTest, MissingEmptyOrGarbledFilesReadAsDefaults)
{
    // Passing the length keeps the leading NUL byte, where a constructor taking only the pointer
    // would stop.
    const std::string garbled("\x00\xff[Vid\x01\n=\n[\n]]=\x80\x81\n", 17);
    for (const std::string& text : {std::string(), garbled, std::string("\xEF\xBB\xBF")}) {
        EXPECT_EQ(ReadProfileIntFrom(text, "Video", "Width", 800), 800);
        EXPECT_EQ(ReadProfileStringFrom(text, "Game", "mapname", ""), "");
    }
    // A byte-order mark does not hide the first section.
    EXPECT_EQ(ReadProfileIntFrom("\xEF\xBB\xBF[Game]\ndebug=1\n", "Game", "debug", 0), 1);

    TempDir dir;
    // A file that does not exist loads as empty text, which reads as all defaults.
    EXPECT_EQ(LoadProfileText(dir.file("config.ini").c_str()), "");
    WriteFileText(dir.file("config.ini"), "[Game]\r\nmaxfps=0\r\n");
    // maxfps=0 read from disk must give 0, not the default 72, so a real zero is not taken for a
    // missing key.
    EXPECT_EQ(ReadProfileIntFrom(LoadProfileText(dir.file("config.ini").c_str()), "Game", "maxfps", 72), 0);
}

}  // namespace
