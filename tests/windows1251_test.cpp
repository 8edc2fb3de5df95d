/*
 * Checks Utf8FromWindows1251 two ways: against fixed pairs of input bytes and expected UTF-8, and
 * byte by byte against the C library's iconv conversion from CP1251 to UTF-8.
 */
#include "platform/windows1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

TEST(Windows1251Test, ConvertsEveryKindOfByte)
{
    struct Case {
        std::string text;
        std::string utf8;
    };
    // The ASCII case is built with an explicit length of 7, so the embedded zero byte and the 'x'
    // after it stay in the input; the test therefore fails if conversion stops at a zero byte.
    const Case cases[] = {
        {"", ""},
        {std::string("OK\r\n\x01\x7F\0x", 7), std::string("OK\r\n\x01\x7F\0x", 7)},  // ASCII as it is
        // "Подходящий видеорежим не найден\n"
        {"\xCF\xEE\xE4\xF5\xEE\xE4\xFF\xF9\xE8\xE9 \xE2\xE8\xE4\xE5\xEE\xF0\xE5\xE6\xE8\xEC \xED\xE5 "
         "\xED\xE0\xE9\xE4\xE5\xED\n",
         "\xD0\x9F\xD0\xBE\xD0\xB4\xD1\x85\xD0\xBE\xD0\xB4\xD1\x8F\xD1\x89\xD0\xB8\xD0\xB9 \xD0\xB2\xD0\xB8\xD0\xB4"
         "\xD0\xB5\xD0\xBE\xD1\x80\xD0\xB5\xD0\xB6\xD0\xB8\xD0\xBC \xD0\xBD\xD0\xB5 \xD0\xBD\xD0\xB0\xD0\xB9\xD0\xB4"
         "\xD0\xB5\xD0\xBD\n"},
        {"\xC0\xDF\xE0\xEF\xF0\xFF", "\xD0\x90\xD0\xAF\xD0\xB0\xD0\xBF\xD1\x80\xD1\x8F"},  // А Я а п р я
        {"\xA8\xB8", "\xD0\x81\xD1\x91"},                                                  // Ё ё
        {"\x80\x9F\xA5\xB4", "\xD0\x82\xD1\x9F\xD2\x90\xD2\x91"},                          // Ђ џ Ґ ґ
        {"\x88\xB9\x99\x85", "\xE2\x82\xAC\xE2\x84\x96\xE2\x84\xA2\xE2\x80\xA6"},          // € № ™ …
        {"\xA0\xA4\xBB", "\xC2\xA0\xC2\xA4\xC2\xBB"},                                      // no-break space ¤ »
        {"a\x98z", "a\xEF\xBF\xBDz"},  // no character: the replacement character
    };
    // Streaming the input after a failed check prints which case failed.
    for (const Case& c : cases)
        EXPECT_EQ(Utf8FromWindows1251(c.text), c.utf8) << c.text;
}

// The C library's own converter agrees on every byte that has a character.
TEST(Windows1251Test, AgreesWithTheSystemConverter)
{
    // iconv_open reports failure as (iconv_t)-1, so the assertion ends the test before the
    // converter is used.
    const iconv_t converter = iconv_open("UTF-8", "CP1251");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
    for (int byte = 0x01; byte <= 0xFF; ++byte) {
        // 0x98 is the byte the first test expects to become the replacement character, so it is
        // left out of the comparison.
        if (byte == 0x98)
            continue;
        char in = static_cast<char>(byte);
        // Eight bytes is more than one character's UTF-8 needs.
        char out[8] = {};
        char* inPointer = &in;
        char* outPointer = out;
        size_t inLeft = 1;
        size_t outLeft = sizeof out;
        ASSERT_NE(iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft), static_cast<size_t>(-1)) << byte;
        // The bytes iconv wrote are the buffer size minus what is left; for example, a three-byte
        // result leaves outLeft at 5, and 8 - 5 = 3.
        EXPECT_EQ(Utf8FromWindows1251(std::string(1, in)), std::string(out, sizeof out - outLeft)) << byte;
    }
    iconv_close(converter);
}

}  // namespace
