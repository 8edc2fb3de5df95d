/*
 * Pins down the exact text of the shell's error exception and of GlErrorMessage, which turns a GL
 * error code and a place name into a message.
 */
#include "shell/error.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

TEST(ErrorTest, CarriesItsMessageThroughCopiesAndAsStdException)
{
    EXPECT_STREQ(error("").what(), "");
    EXPECT_STREQ(error(std::string("Cannot Load ODM map\n")).what(), "Cannot Load ODM map\n");
    try {
        throw error("cannot load map");
    } catch (const std::exception& e) {
        // The dynamic_cast shows that the caught std::exception really is an error, and the copy
        // must keep its message.
        const error copy(dynamic_cast<const error&>(e));
        EXPECT_STREQ(e.what(), "cannot load map");
        EXPECT_STREQ(copy.what(), "cannot load map");
    }
}

TEST(ErrorTest, GlErrorMessagesByCode)
{
    struct Case {
        unsigned code;
        const char* where;
        const char* expected;
    };
    const Case cases[] = {
        {GL_INVALID_ENUM, "vxTexture::LoadFromLod", "glError: GL_INVALID_ENUM :vxTexture::LoadFromLod"},
        {GL_INVALID_VALUE, "w", "glError: GL_INVALID_VALUE :w"},
        {GL_INVALID_OPERATION, "w", "glError: GL_INVALID_OPERATION :w"},
        {GL_STACK_OVERFLOW, "w", "glError: GL_STACK_OVERFLOW :w"},
        {GL_STACK_UNDERFLOW, "w", "glError: GL_STACK_UNDERFLOW :w"},
        {GL_OUT_OF_MEMORY, "vxTexture::LoadPNG", "glError: GL_OUT_OF_MEMORY :vxTexture::LoadPNG"},
        {0x506, "vxTexture::LoadSpriteFromLod", "Unknown glError 1286: vxTexture::LoadSpriteFromLod"},
    };
    // Named codes give "glError: NAME :where". 0x506 has no name, so its decimal value 1286 is
    // shown in a different layout.
    for (const Case& c : cases)
        EXPECT_EQ(GlErrorMessage(c.code, c.where), c.expected);
}

}  // namespace
