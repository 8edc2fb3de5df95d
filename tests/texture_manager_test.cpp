/*
 * Tests how the texture manager builds keys, how it refuses unknown texture kinds, and how
 * RemoveTexture erases an exact key or logs a line when the key is missing.
 */
#include "resources/texture_manager.h"

#include <gtest/gtest.h>

#include "shell/error.h"
#include "shell/log.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(TextureKey, KindFolderAndNameWithOnlyAsciiCapitalsLowered)
{
    struct Case {
        const char* name;
        TextureKind kind;
        const char* key;
    };
    // Kinds 0 to 3 pick the common, sprite, interface and fonts folders, and the name is appended
    // even when it is empty.
    const Case cases[] = {
        {"Wall01", 0, "data/textures/common/wall01"},
        {"Wall01", 1, "data/textures/sprite/wall01"},
        {"PanelA", 2, "data/textures/interface/panela"},
        {"Arial12", 3, "data/fonts/arial12"},
        {"", 0, "data/textures/common/"},
        // Windows-1251 capitals and other bytes stay as they are
        {"\xC0\xC1Zz@[`{_09", 0, "data/textures/common/\xC0\xC1zz@[`{_09"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextureKey(c.name, c.kind), c.key) << c.name;
}

TEST(TextureManager, UnknownKindsAreRefusedBeforeAnyLoad)
{
    vxTextureManager manager;
    EXPECT_THROW(manager.GetTexture("wall", 4), error);
    EXPECT_THROW(manager.GetTexture("wall", -1), error);
    // The refused calls leave no cache entry behind.
    EXPECT_TRUE(manager.cache.empty());
}

TEST(TextureManager, RemoveTextureErasesTheExactKeyOrLogsItsAbsence)
{
    TempDir dir;
    const std::string path = dir.file("console.log");
    g_log.Open(path.c_str());
    // The threshold is lowered to 0 so that the message reaches the file; it is set back to 1
    // afterwards.
    g_log.threshold = 0;

    vxTextureManager manager;
    // Subscripting inserts the key, which gives the cache one entry to remove.
    manager.cache["data/textures/common/wall"];
    manager.RemoveTexture("data/textures/common/WALL");  // compared exactly
    EXPECT_EQ(manager.cache.size(), 1u);
    manager.RemoveTexture("data/textures/common/wall");
    EXPECT_TRUE(manager.cache.empty());

    // The log is closed before it is read, so the shutdown line is in the file too.
    g_log.Close();
    g_log.threshold = 1;
    // "RemoveTexture: текстура" + key + " не найдена"
    EXPECT_EQ(ReadFileText(path),
              "Log started\r\n"
              "RemoveTexture: \xF2\xE5\xEA\xF1\xF2\xF3\xF0\xE0" "data/textures/common/WALL"
              " \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED\xE0\r\n"
              "Log shutdown\r\n");
}

}  // namespace
