/*
 * Tests the tile table from archive entry to texture names. TileTableSourceFor picks the entry
 * name and header size, UnpackTileTable checks the sizes and inflates the data, and LoadTileTable
 * finds the entry in the archives and reports each failure as an error. TileTable reads the
 * 26-byte records, ReadTilesetRefs reads four references from a map header, and TileRecordIndex
 * and ChooseTileTextures turn tile numbers into record names.
 */
#include "viewer/tile_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/archive_set.h"
#include "resources/byte_reader.h"
#include "shell/error.h"
#include "tests/support/byte_writer.h"
#include "tests/support/lod_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tile_table_builder.h"
#include "tests/support/zlib_pack.h"

namespace {

// Returns the unpacked bytes and hands the result code back through the reference, so a case can
// check both.
std::vector<uint8_t> unpack(const std::vector<uint8_t>& entry, const TileTableSource& source, TileTableResult& result)
{
    std::vector<uint8_t> out;
    result = UnpackTileTable(entry.data(), entry.size(), source, out);
    return out;
}

TEST(TileTableSource, VersionAndVariantPickTheEntryAndHeader)
{
    struct Case {
        int32_t version;
        uint8_t variant;
        const char* name;
        size_t headerSize;
    };
    // Versions 6 and 7 use icons/dtile.bin with the 48-byte header whatever the variant. Version 8
    // uses the language folder with the 96-byte header; variants 1 and 2 choose dtile2 and dtile3,
    // and any other variant chooses dtile.bin.
    const Case cases[] = {
        {6, 0, "icons/dtile.bin", 48},          {6, 1, "icons/dtile.bin", 48},
        {7, 2, "icons/dtile.bin", 48},          {8, 0, "language/dtile.bin", 96},
        {8, 1, "language/dtile2.bin", 96},      {8, 2, "language/dtile3.bin", 96},
        {8, 3, "language/dtile.bin", 96},       {8, 255, "language/dtile.bin", 96},
    };
    for (const Case& c : cases) {
        const TileTableSource source = TileTableSourceFor(c.version, c.variant);
        EXPECT_STREQ(source.name, c.name) << c.version << " " << int{c.variant};
        EXPECT_EQ(source.headerSize, c.headerSize) << c.version << " " << int{c.variant};
    }
}

TEST(TileTableUnpack, BothHeaderFormsGiveTheTable)
{
    const std::vector<uint8_t> table = BuildTileTableData({{"grass", 1, 0}, {"dirt", 2, 0x300}});
    for (const auto& [form, version] : {std::pair{TileTableForm::Short, 6}, std::pair{TileTableForm::Long, 8}}) {
        TileTableResult result;
        const std::vector<uint8_t> out = unpack(WriteTileTable(LayoutTileTable(form, table)),
                                                TileTableSourceFor(version, 0), result);
        EXPECT_EQ(result, TileTableResult::Ok) << version;
        EXPECT_EQ(out, table) << version;
    }
    // The other form's header: its size fields hold the fill pattern, so the sizes disagree.
    TileTableResult result;
    // Version 7 reads the sizes at 20 and 40 of a 96-byte header, where the long form holds only
    // fill bytes.
    unpack(WriteTileTable(LayoutTileTable(TileTableForm::Long, table)), TileTableSourceFor(7, 0), result);
    EXPECT_EQ(result, TileTableResult::Invalid);
    unpack(WriteTileTable(LayoutTileTable(TileTableForm::Short, table)), TileTableSourceFor(8, 0), result);
    EXPECT_EQ(result, TileTableResult::Invalid);
}

TEST(TileTableUnpack, SizeAndStreamFaults)
{
    const std::vector<uint8_t> table = BuildTileTableData({{"grass", 1, 0}, {"dirt", 2, 0}, {"sand", 3, 0}});
    const TileTableLayout sound = LayoutTileTable(TileTableForm::Short, table);
    const TileTableSource source = TileTableSourceFor(6, 0);

    struct Case {
        const char* what;
        std::vector<uint8_t> entry;
        TileTableResult result;
        size_t produced;
    };
    std::vector<Case> cases;
    {
        // The entry must be exactly the header plus the packed size, so one extra or one missing
        // byte makes it invalid.
        std::vector<uint8_t> entry = WriteTileTable(sound);
        entry.push_back(0);
        cases.push_back({"one trailing byte", entry, TileTableResult::Invalid, 0});
        entry.resize(entry.size() - 2);
        cases.push_back({"one byte short", entry, TileTableResult::Invalid, 0});
        // 47 bytes is one short of the 48-byte header.
        entry.resize(47);
        cases.push_back({"shorter than the header", entry, TileTableResult::Invalid, 0});
    }
    {
        TileTableLayout wrapping = sound;
        // The header size plus this packed size exceeds 2^32, and the entry must still come out
        // invalid.
        wrapping.packedSize = 0xFFFFFFFFu;
        cases.push_back({"a packed size near 2^32", WriteTileTable(wrapping), TileTableResult::Invalid, 0});
    }
    {
        // Each failure is expected to leave the output empty.
        TileTableLayout broken = sound;
        broken.stream[broken.stream.size() / 2] ^= 0xFF;
        broken.stream.back() ^= 0xFF;  // the Adler-32 no longer matches either
        cases.push_back({"corrupt stream", WriteTileTable(broken), TileTableResult::CannotUncompress, 0});
    }
    {
        TileTableLayout tooSmall = sound;
        // The table is 4 + 3 × 26 = 82 bytes, so inflating needs one byte more than is declared
        // and fails. A larger declared size only gives spare room, and the output still has the
        // table's size.
        tooSmall.unpackedSize = static_cast<uint32_t>(table.size() - 1);
        cases.push_back({"output larger than the unpacked size", WriteTileTable(tooSmall),
                         TileTableResult::CannotUncompress, 0});
        TileTableLayout larger = sound;
        larger.unpackedSize = static_cast<uint32_t>(table.size() + 1000);
        cases.push_back({"room to spare", WriteTileTable(larger), TileTableResult::Ok, table.size()});
        TileTableLayout huge = sound;
        huge.unpackedSize = 0xFFFFFFFFu;
        // A 4 GiB claim is accepted too, and the output still holds just the 82 table bytes.
        cases.push_back({"an unpacked size of 4 GiB", WriteTileTable(huge), TileTableResult::Ok, table.size()});
    }
    {
        // An empty table still has a valid zlib stream, so it unpacks to nothing with Ok.
        TileTableLayout empty = LayoutTileTable(TileTableForm::Short, {});
        cases.push_back({"an empty table", WriteTileTable(empty), TileTableResult::Ok, 0});
    }
    for (const Case& c : cases) {
        TileTableResult result;
        const std::vector<uint8_t> out = unpack(c.entry, source, result);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(out.size(), c.produced) << c.what;
    }
}

class TileTableLoad : public ::testing::Test {
protected:
    TempDir dir;
    LodFile lods;

    void add(const std::string& directory, const std::string& name, const std::vector<uint8_t>& entry)
    {
        // The counter is static and shared by every test, so each archive gets a new file name.
        static int count = 0;
        const std::string path = dir.file("archive" + std::to_string(++count) + ".lod");
        WriteFileBytes(path, BuildLod("MMVII", directory, {{name, entry}}));
        // If AddLod fails, ASSERT_TRUE ends only this helper, not the calling test.
        ASSERT_TRUE(lods.AddLod(path));
    }

    std::string failure(const TileTableSource& source)
    {
        // Returns the text of the error LoadTileTable throws, or "no error" when it returns
        // normally.
        try {
            LoadTileTable(lods, source);
        } catch (const error& e) {
            return e.what();
        }
        return "no error";
    }
};

TEST_F(TileTableLoad, EachFailureHasItsMessage)
{
    // With no archive added, the entry is missing.
    EXPECT_EQ(failure(TileTableSourceFor(6, 0)), "Cannot load dtile.bin\n");

    const std::vector<uint8_t> table = BuildTileTableData({{"grass", 1, 0}});
    std::vector<uint8_t> longer = BuildTileTable(TileTableForm::Short, {{"grass", 1, 0}});
    longer.push_back(7);
    // The entry in icons has one byte more than its header allows.
    add("icons", "dtile.bin", longer);
    EXPECT_EQ(failure(TileTableSourceFor(6, 0)), "invalid dtile.bin file\n");

    TileTableLayout broken = LayoutTileTable(TileTableForm::Long, table);
    broken.stream[0] ^= 0x0F;  // a zlib header that fails its check
    add("language", "dtile2.bin", WriteTileTable(broken));
    // The message names dtile.bin even though variant 1 read dtile2.bin.
    EXPECT_EQ(failure(TileTableSourceFor(8, 1)), "Cannot uncompress dtile.bin\n");

    // Version 8 reads the language folder only: the icons entry does not stand in.
    EXPECT_EQ(failure(TileTableSourceFor(8, 0)), "Cannot load dtile.bin\n");
    add("language", "dtile.bin", BuildTileTable(TileTableForm::Long, {{"grass", 1, 0}}));
    // Variant 7 falls back to language/dtile.bin, which unpacks to exactly the built table.
    EXPECT_EQ(LoadTileTable(lods, TileTableSourceFor(8, 7)), table);
}

TEST(TileTableRecords, FieldsCountAndRecordsBeyondTheTable)
{
    std::vector<uint8_t> bytes = BuildTileTableData({{"grass", 0x1234, 0x0300}, {"twentycharactername!x", 7, 0x301}});
    // 4 + 2 × 26 + 25 = 81 bytes; the third record lacks one byte, so only 2 records count.
    bytes.resize(bytes.size() + 25, 0x41);  // a partial third record
    const TileTable table(bytes.data(), bytes.size());
    ASSERT_EQ(table.RecordCount(), 2u);

    const TileRecord first = table.Record(0);
    EXPECT_EQ(first.name, "grass");
    EXPECT_EQ(first.group, 0x1234);
    EXPECT_EQ(first.flags, 0x300);
    const TileRecord second = table.Record(1);
    // The builder keeps the first 20 of the 21 characters, and the reader takes all 20.
    EXPECT_EQ(second.name, "twentycharactername!");  // all 20 bytes, no NUL
    EXPECT_EQ(second.group, 7);
    EXPECT_EQ(second.flags, 0x301);
    // Record 2 is the partial one and 65592 lies far past the data; both read as empty records.
    for (size_t index : {size_t{2}, size_t{65592}}) {
        const TileRecord beyond = table.Record(index);
        EXPECT_EQ(beyond.name, "");
        EXPECT_EQ(beyond.group, 0);
        EXPECT_EQ(beyond.flags, 0);
    }
    // A record counts only when all of its 26 bytes follow the 4 lead bytes, so 29 bytes hold none
    // and 30 hold one.
    for (size_t size : {size_t{0}, size_t{3}, size_t{4}, size_t{29}})
        EXPECT_EQ(TileTable(bytes.data(), size).RecordCount(), 0u) << size;
    EXPECT_EQ(TileTable(bytes.data(), 30).RecordCount(), 1u);
}

TEST(TileTableRecords, TilesetRefsFromTheMapHeader)
{
    // Reference k sits at 160 + 4k as a u16 group and then a u16 index; 0xEE fills the rest so
    // that misplaced reads show.
    std::vector<uint8_t> header(176, 0xEE);
    for (int k = 0; k < 4; ++k) {
        PutU16(header, 160 + 4 * k, static_cast<uint16_t>(10 + k));
        PutU16(header, 162 + 4 * k, static_cast<uint16_t>(300 + 100 * k));
    }
    const TilesetRefs refs = ReadTilesetRefs(ByteReader(header.data(), header.size()));
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(refs[k].group, 10 + k);
        EXPECT_EQ(refs[k].index, 300 + 100 * k);
    }
    // A 168-byte header holds only references 0 and 1; the missing ones read as 0.
    const TilesetRefs shortHeader = ReadTilesetRefs(ByteReader(header.data(), 168));
    EXPECT_EQ(shortHeader[1].index, 400);
    EXPECT_EQ(shortHeader[2].group, 0);
    EXPECT_EQ(shortHeader[3].index, 0);
}

TEST(TileChoice, TileNumbersMapToRecords)
{
    // Tiles 0 to 89 name records directly. The ranges 90-125, 126-161, 162-197 and 198-255 add the
    // tile's offset within its range to the index of references 0 to 3, so tile 255 gives 4000 +
    // 57.
    const TilesetRefs refs = {{{1, 1000}, {2, 2000}, {3, 3000}, {4, 4000}}};
    const struct {
        int tile;
        size_t record;
    } cases[] = {{0, 0},       {89, 89},      {90, 1000},    {125, 1035},   {126, 2000},
                 {161, 2035},  {162, 3000},   {197, 3035},   {198, 4000},   {255, 4057}};
    for (const auto& c : cases)
        EXPECT_EQ(TileRecordIndex(c.tile, refs), c.record) << c.tile;
}

TEST(TileChoice, NamesAndTransitionBases)
{
    std::vector<TileBuilderRecord> records(100);
    for (size_t i = 0; i < records.size(); ++i)
        records[i] = {"tile" + std::to_string(i), 0, 0};
    records[1] = {"", 0, 0};                  // no name: "pending"
    records[2] = {"edge2", 20, 0x300};        // transition, group of ref 1
    records[3] = {"edge3", 99, 0x300};        // transition, no group matches
    records[4] = {"edge4", 20, 0x301};        // not a transition
    records[5] = {"edge5", 20, 0x100};        // not a transition
    records[6] = {"edge6", 30, 0x300};        // group of refs 0 and 2; ref 0's base is unnamed
    records[7] = {"edge7", 40, 0x300};        // group of ref 3
    records[50] = {"base50", 20, 0};
    records[60] = {"", 30, 0};
    records[70] = {"base70", 30, 0};
    const std::vector<uint8_t> bytes = BuildTileTableData(records);
    const TileTable table(bytes.data(), bytes.size());
    const TilesetRefs refs = {{{30, 60}, {20, 50}, {30, 70}, {40, 80}}};
    const TilesetRefs refsWithFarBase = {{{30, 60}, {20, 50}, {30, 70}, {40, 5000}}};

    // Flags 0x300 mark a transition. Its base is the record at the index of the first reference
    // whose group matches, if that record has a name: edge2 gets record 50 and edge7 gets record
    // 80.
    const TileTextureChoice choice = ChooseTileTextures(table, refs);
    // Tile 90 maps to the unnamed record 60, and tiles 197, 218 and 255 map to records 105, 100
    // and 137, past the 100-record table, so all of them become pending.
    const struct {
        int tile;
        const char* name;
        const char* base;
    } cases[] = {
        {0, "tile0", ""},       {1, "pending", ""},     {2, "edge2", "base50"}, {3, "edge3", ""},
        {4, "edge4", ""},       {5, "edge5", ""},       {6, "edge6", ""},       {7, "edge7", "tile80"},
        {90, "pending", ""},    {126, "base50", ""},    {127, "tile51", ""},    {162, "base70", ""},
        {197, "pending", ""},   {198, "tile80", ""},    {217, "tile99", ""},    {218, "pending", ""},
        {255, "pending", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(choice[static_cast<size_t>(c.tile)].tile, c.name) << c.tile;
        EXPECT_EQ(choice[static_cast<size_t>(c.tile)].base, c.base) << c.tile;
    }
    // A base record past the table has no name, so the tile gets no base.
    EXPECT_EQ(ChooseTileTextures(table, refsWithFarBase)[7].base, "");
    // An empty table names every tile "pending".
    const TileTextureChoice none = ChooseTileTextures(TileTable(nullptr, 0), refs);
    for (const TileTextureNames& names : none) {
        EXPECT_EQ(names.tile, "pending");
        EXPECT_EQ(names.base, "");
    }
}

}  // namespace
