#include <GL/gl.h>
#include <gtest/gtest.h>

#include "platform/gl_test_context.h"
#include "shell/error.h"

namespace {

// Mesa keeps a single error flag, so only one pending error can be shown here.
TEST(GlErrorTest, PendingErrorThrowsWithItsTextAndIsConsumed)
{
    OffscreenGLContext context(64, 64);
    ASSERT_TRUE(context.ok());
    while (glGetError() != GL_NO_ERROR) {
    }
    EXPECT_NO_THROW(CheckGlError("vxTexture::LoadFromLod"));

    glEnable(0xFFFF);  // GL_INVALID_ENUM
    try {
        CheckGlError("vxTexture::LoadFromLod");
        FAIL() << "no error was reported";
    } catch (const error& e) {
        EXPECT_STREQ(e.what(), "glError: GL_INVALID_ENUM :vxTexture::LoadFromLod");
    }
    EXPECT_NO_THROW(CheckGlError("vxTexture::LoadFromLod"));
}

}  // namespace
