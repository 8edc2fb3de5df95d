/*
 * Tests the LodFile archive set against archive files built in a temporary directory. It covers
 * key folding, precedence of later archives, the version text that selects the index record width,
 * empty versus missing entries, reads past a shrunk file, malformed archives, regex search over
 * keys, and the log lines written while adding and loading. Each test writes archives under the
 * fixture's numbered names and adds them with AddLod. Entries are read back through LoadFile,
 * using a helper that turns the result into optional text.
 */
#include "resources/archive_set.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include <boost/regex.hpp>

#include "shell/log.h"
#include "tests/support/lod_builder.h"
#include "tests/support/temp_dir.h"

namespace {

// Copies the characters byte for byte, with no terminating NUL.
std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The entry's bytes as text, or nullopt when LoadFile gives no buffer (size must then be 0).
std::optional<std::string> load(LodFile& lods, const std::string& name)
{
    // Starting at -1 makes the check below catch a LoadFile that returns no buffer without writing
    // size.
    int32_t size = -1;
    const std::unique_ptr<uint8_t[]> buffer = lods.LoadFile(name, size);
    if (!buffer) {
        EXPECT_EQ(size, 0) << name;
        return std::nullopt;
    }
    // The length comes from size, not from a terminator, so entries holding NUL bytes come back
    // whole.
    return std::string(reinterpret_cast<const char*>(buffer.get()), static_cast<size_t>(size));
}

// Counts open descriptors through the Linux /proc/self/fd listing; the iterator's own descriptor
// is included on every call, so only differences between two calls are meaningful.
size_t openDescriptors()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& fd : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

class ArchiveSetTest : public ::testing::Test {
protected:
    TempDir dir;
    int fileNumber = 0;

    std::string write(const std::vector<uint8_t>& bytes)
    {
        // Example: the first call writes archive0.lod, the second archive1.lod.
        const std::string path = dir.file("archive" + std::to_string(fileNumber++) + ".lod");
        WriteFileBytes(path, bytes);
        return path;
    }
};

TEST_F(ArchiveSetTest, LaterArchivesWinAndKeysAreLowerCase)
{
    // dup and DUP in one index show that order within an archive decides, and the name whose first
    // byte lies above ASCII shows that only ASCII letters fold.
    const std::string first = write(BuildLod("MMVII", "MAPS",
                                             {{"D01.BLV", bytesOf("d01")},
                                              {"Shared", bytesOf("first shared")},
                                              {"dup", bytesOf("dup one")},
                                              {"DUP", bytesOf("dup two")},
                                              {"\xC4X.bin", bytesOf("high byte")}}));
    const std::string missing = dir.file("absent.lod");
    const std::string second = write(BuildLod("MMVIII", "maps", {{"shared", bytesOf("second shared")}}));
    const std::string third = write(BuildLod("MMVI", "bitmaps", {{"SHARED", bytesOf("bitmap")}}, 0));

    LodFile lods;
    EXPECT_TRUE(lods.AddLod(first));
    // A file that does not exist makes AddLod return false and leaves the set usable.
    EXPECT_FALSE(lods.AddLod(missing));
    EXPECT_TRUE(lods.AddLod(second));
    EXPECT_TRUE(lods.AddLod(third));

    // The missing archive takes no index: the ones after it move up.
    ASSERT_EQ(lods.archives.size(), 3u);
    EXPECT_EQ(lods.archives[1].path, second);
    // Keys join the lower-cased directory and name with a slash, so MAPS and maps share a key and
    // the second archive's shared entry replaces the first's.
    EXPECT_EQ(lods.entries.at("maps/shared").archiveIndex, 1);
    EXPECT_EQ(lods.entries.at("bitmaps/shared").archiveIndex, 2);
    // Every stored key is already in LodKey's form, so folding it again changes nothing.
    for (const auto& item : lods.entries)
        EXPECT_EQ(item.first, LodKey(item.first));

    struct Lookup {
        const char* name;
        std::optional<std::string> bytes;
    };
    // The asked-for name is folded too, which is why Maps/D01.Blv finds d01; maps/d01 shows that
    // names match whole, and d01.blv that the directory is part of the key.
    const Lookup lookups[] = {
        {"maps/d01.blv", "d01"},
        {"Maps/D01.Blv", "d01"},
        {"maps/shared", "second shared"},
        {"bitmaps/shared", "bitmap"},
        {"maps/dup", "dup two"},  // later in the same index wins
        {"maps/\xC4x.bin", "high byte"},  // only A to Z fold
        {"maps/\xE4x.bin", std::nullopt},
        {"maps/d01", std::nullopt},
        {"d01.blv", std::nullopt},
    };
    for (const Lookup& l : lookups)
        EXPECT_EQ(load(lods, l.name), l.bytes) << l.name;
}

TEST_F(ArchiveSetTest, VersionTextSelectsTheIndexForm)
{
    struct Case {
        std::string version;
        size_t entrySize;
        std::optional<int32_t> dataOffset;
    };
    // Only the exact text MMVIII selects the 76-byte records; a longer, lower-cased or empty text
    // falls back to 32.
    const Case cases[] = {
        {"MMVIII", 76, std::nullopt},
        {"MMVIII", 76, 256},
        {"MMVII", 32, std::nullopt},
        {"MMVII", 32, 0},  // offsets counted from the file start
        {"MMVIIIx", 32, std::nullopt},
        {"mmviii", 32, std::nullopt},
        {"", 32, 100000},  // a data offset beyond the index: the index is still read from 288
        {"MMVIIIMMVIII", 32, std::nullopt},  // fills the field, no NUL
    };
    for (const Case& c : cases) {
        // Laid out for the index width the version must select, then given the version text.
        LodLayout layout = LayoutLod(c.entrySize == 76 ? "MMVIII" : "", "maps",
                                     {{"one.blv", bytesOf("first entry")}, {"two.odm", bytesOf("second")}},
                                     c.dataOffset);
        // The version is replaced after layout, so the bytes keep the width chosen above; both
        // entries reading back proves the version text selected that width.
        layout.version = c.version;
        LodFile lods;
        ASSERT_TRUE(lods.AddLod(write(WriteLod(layout)))) << c.version;
        EXPECT_EQ(load(lods, "maps/one.blv"), std::optional<std::string>("first entry")) << c.version;
        EXPECT_EQ(load(lods, "maps/two.odm"), std::optional<std::string>("second")) << c.version;
        EXPECT_EQ(lods.entries.size(), 2u) << c.version;
    }
}

TEST_F(ArchiveSetTest, MissingAndEmptyEntriesDiffer)
{
    LodFile lods;
    // The empty entry starts exactly at the end of the file.
    ASSERT_TRUE(lods.AddLod(write(BuildLod("MMVII", "icons", {{"empty", {}}}))));
    int32_t size = -1;
    // An empty entry gives a non-null buffer with size 0, while a missing one gives nullptr, so
    // callers tell them apart by the pointer, not by the size.
    const std::unique_ptr<uint8_t[]> empty = lods.LoadFile("icons/empty", size);
    EXPECT_NE(empty, nullptr);
    EXPECT_EQ(size, 0);
    // Reset so that the missing lookup must write 0 itself.
    size = -1;
    EXPECT_EQ(lods.LoadFile("icons/none", size), nullptr);
    EXPECT_EQ(size, 0);
}

TEST_F(ArchiveSetTest, AFileThatShrankReadsZerosForItsLostTail)
{
    // The bytes lie far behind the index, outside what the stream has buffered.
    LodLayout layout = LayoutLod("MMVII", "maps", {{"a", bytesOf("abcdef")}});
    // The data position and the entry offset move together by 1 << 16, so the entry still points
    // at its bytes.
    layout.dataPosition += 1 << 16;
    layout.index[0].offset += 1 << 16;
    const std::string path = write(WriteLod(layout));
    LodFile lods;
    ASSERT_TRUE(lods.AddLod(path));
    // The file is cut after AddLod opened it, keeping only ab of abcdef; the other four bytes read
    // back as zeros instead of failing the load.
    std::filesystem::resize_file(path, layout.dataPosition + 2);
    EXPECT_EQ(load(lods, "maps/a"), std::optional<std::string>(std::string("ab\0\0\0\0", 6)));
}

// Each broken archive is either refused whole or loses only its bad entries; the set stays
// usable and the next archive takes the next free index.
TEST_F(ArchiveSetTest, MalformedArchivesAreMended)
{
    // The base archive holds two entries in maps, so each case can spoil only the second and check
    // whether the first survives.
    const auto sound = [] {
        return LayoutLod("MMVII", "maps", {{"good", bytesOf("good bytes")}, {"bad", bytesOf("bad bytes")}});
    };
    const auto with = [&](const std::function<void(LodLayout&)>& change) {
        LodLayout layout = sound();
        change(layout);
        return WriteLod(layout);
    };
    // Keeps the first length bytes of the base archive; the cases cut at 10, 16, 280 and 300
    // bytes.
    const auto cut = [&](size_t length) {
        std::vector<uint8_t> bytes = WriteLod(sound());
        bytes.resize(length);
        return bytes;
    };

    struct Case {
        const char* description;
        std::vector<uint8_t> bytes;
        bool added;
        bool goodReads;
        bool badReads;
    };
    // added, goodReads and badReads say whether AddLod accepts the archive and whether each entry
    // then loads. Refused archives read neither entry. Accepted ones lose only the spoiled entry,
    // except a count of 0 or a negative count, which add an archive with no entries.
    const Case cases[] = {
        {"magic LODX", with([](LodLayout& l) { l.magic = "LODX"; }), false, false, false},
        {"no NUL after LOD", with([](LodLayout& l) {
             l.magic = "LODM";
             l.version = "MVII";
         }),
         false, false, false},
        {"shorter than the header", cut(10), false, false, false},
        {"header only", cut(16), false, false, false},
        {"directory cut", cut(280), false, false, false},
        {"index cut", cut(300), false, false, false},
        {"count past the file", with([](LodLayout& l) { l.entryCount = 0x7FFFFFFF; }), false, false, false},
        {"directory name without NUL", with([](LodLayout& l) { l.directory = "maps567890123456"; }), false, false,
         false},
        {"count 0", with([](LodLayout& l) { l.entryCount = 0; }), true, false, false},
        {"negative count", with([](LodLayout& l) { l.entryCount = -3; }), true, false, false},
        {"count below the records", with([](LodLayout& l) { l.entryCount = 1; }), true, true, false},
        {"name without NUL", with([](LodLayout& l) { l.index[1].name = "bad4567890123456"; }), true, true, false},
        {"negative size", with([](LodLayout& l) { l.index[1].size = -1; }), true, true, false},
        {"bytes past the end", with([](LodLayout& l) { l.index[1].size += 1; }), true, true, false},
        {"offset before the file", with([](LodLayout& l) { l.index[1].offset = -l.dataOffset - 1; }), true, true,
         false},
        {"offset past the end", with([](LodLayout& l) { l.index[1].offset = 1 << 20; }), true, true, false},
        {"offset wraps 32 bits", with([](LodLayout& l) { l.index[1].offset = 0x7FFFFFF0; }), true, true, false},
        {"data offset negative, sum in the file", with([](LodLayout& l) {
             // Both offsets grow by dataOffset + 8 while dataOffset becomes -8, so each sum of
             // data offset and entry offset lands on the same bytes as before and both entries
             // read.
             l.index[0].offset += l.dataOffset + 8;
             l.index[1].offset += l.dataOffset + 8;
             l.dataOffset = -8;
         }),
         true, true, true},
    };

    // Counted before the set exists, so the final check shows that every archive the set opened
    // was closed.
    const size_t descriptorsBefore = openDescriptors();
    {
        LodFile lods;
        const std::string good = write(BuildLod("MMVII", "icons", {{"next", bytesOf("next")}}));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.description);
            // The archive count before this case; it grows by one only when the case is added.
            const size_t added = lods.archives.size();
            EXPECT_EQ(lods.AddLod(write(c.bytes)), c.added);
            EXPECT_EQ(lods.archives.size(), added + (c.added ? 1 : 0));
            EXPECT_EQ(load(lods, "maps/good"), c.goodReads ? std::optional<std::string>("good bytes") : std::nullopt);
            EXPECT_EQ(load(lods, "maps/bad"), c.badReads ? std::optional<std::string>("bad bytes") : std::nullopt);
            // Both keys are dropped so that no later case can read an earlier case's entries.
            lods.entries.erase("maps/good");
            lods.entries.erase("maps/bad");

            // The next archive still opens and takes the next free index.
            ASSERT_TRUE(lods.AddLod(good));
            EXPECT_EQ(lods.entries.at("icons/next").archiveIndex, static_cast<int32_t>(lods.archives.size() - 1));
            EXPECT_EQ(load(lods, "icons/next"), std::optional<std::string>("next"));
        }
        // Refused archives are closed at once; the added ones stay open until the set goes.
        EXPECT_EQ(openDescriptors(), descriptorsBefore + lods.archives.size());
    }
    // Leaving the block destroyed the set, which closed every archive it held.
    EXPECT_EQ(openDescriptors(), descriptorsBefore);
}

TEST_F(ArchiveSetTest, FindFilesMatchesWholeKeysInByteOrderAndAppends)
{
    LodFile lods;
    // Only X.BLV (stored as x.blv), x.odm and the name with the high first byte match; x.blv2 and
    // x.blv.txt match the pattern only on part of the key.
    ASSERT_TRUE(lods.AddLod(write(BuildLod("MMVII", "maps",
                                           {{"x.odm", {}}, {"x.blv2", {}}, {"\xE0.blv", {}}, {"X.BLV", {}},
                                            {"x.blv.txt", {}}}))));
    // xmaps/x.blv contains maps/x.blv but does not start with it, so whole-key matching rejects
    // it.
    ASSERT_TRUE(lods.AddLod(write(BuildLod("MMVII", "xmaps", {{"x.blv", {}}}))));

    const boost::regex pattern("maps/.+\\.(blv|odm)");
    // out already holds an item, which shows that FindFiles appends rather than clears.
    std::vector<std::string> out{"kept"};
    // A high byte sorts after every ASCII one.
    const std::vector<std::string> once{"maps/x.blv", "maps/x.odm", "maps/\xE0.blv"};
    EXPECT_EQ(lods.FindFiles(pattern, out), 3);
    // The second call appends the same three keys again and returns 3, the count of this call's
    // matches, not the vector's size.
    EXPECT_EQ(lods.FindFiles(pattern, out), 3);
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), once.begin(), once.end());
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(out, expected);

    std::vector<std::string> none;
    EXPECT_EQ(lods.FindFiles(boost::regex("nothing"), none), 0);
    EXPECT_TRUE(none.empty());
}

class ArchiveSetLogTest : public ArchiveSetTest {
protected:
    std::string logPath = dir.file("console.log");
    void TearDown() override
    {
        // Closes the shared global log and restores threshold 1, so this test's state does not
        // reach other tests.
        g_log.Close();
        g_log.threshold = 1;
    }
};

TEST_F(ArchiveSetLogTest, LogLines)
{
    const std::string missing = dir.file("absent.lod");
    // Wrong magic, padded with zeros past the header.
    const std::string bad = write(bytesOf(std::string("LODX", 4) + std::string(300, '\0')));
    const std::string empty = write(BuildLod("MMVII", "maps", {}));
    const std::string maps = write(BuildLod("MMVII", "maps", {{"A", bytesOf("1")}, {"a", bytesOf("2")}}));

    struct Case {
        int threshold;
        std::string expected;
    };
    // At threshold 1 only the summary lines appear; the missing and bad archives write nothing at
    // that level.
    const std::string added = "Added 0 files from " + empty + "\r\nAdded 2 files from " + maps + "\r\n";
    // The logged name is the folded key, so Maps/Gone.BLV appears as maps/gone.blv, and the empty
    // name leaves two spaces.
    const std::string notFound =
        "LodFile::LoadFile: file maps/gone.blv not found\r\nLodFile::LoadFile: file  not found\r\n";
    // Threshold 0 adds an AddLod line before every attempt, refused ones included, ahead of each
    // summary.
    const Case cases[] = {
        {1, "Log started\r\n" + added + notFound + "Log shutdown\r\n"},
        {0, "Log started\r\nAddLod: " + missing + "\r\nAddLod: " + bad + "\r\nAddLod: " + empty +
                "\r\nAdded 0 files from " + empty + "\r\nAddLod: " + maps + "\r\nAdded 2 files from " + maps +
                "\r\n" + notFound + "Log shutdown\r\n"},
    };
    for (const Case& c : cases) {
        // Open truncates the file, so each case's log holds only its own run.
        g_log.Open(logPath.c_str());
        g_log.threshold = c.threshold;
        {
            LodFile lods;
            EXPECT_FALSE(lods.AddLod(missing));
            EXPECT_FALSE(lods.AddLod(bad));
            EXPECT_TRUE(lods.AddLod(empty));
            EXPECT_TRUE(lods.AddLod(maps));
            EXPECT_EQ(load(lods, "Maps/Gone.BLV"), std::nullopt);
            EXPECT_EQ(load(lods, ""), std::nullopt);
            // Yields 2 because a and A fold to one key and the later record wins; a found entry
            // logs no line.
            EXPECT_EQ(load(lods, "maps/a"), std::optional<std::string>("2"));
        }
        g_log.Close();
        EXPECT_EQ(ReadFileText(logPath), c.expected) << "threshold " << c.threshold;
    }
}

}  // namespace
