/*
 * Builds terrain tile table entries for tests. BuildTileTableData lays out the unpacked records,
 * and LayoutTileTable packs them and takes both sizes from the real data. WriteTileTable then
 * places those sizes at the offsets of the chosen header form.
 */
#include "tests/support/tile_table_builder.h"

#include <cstddef>

#include "tests/support/byte_writer.h"
#include "tests/support/zlib_pack.h"

std::vector<uint8_t> BuildTileTableData(const std::vector<TileBuilderRecord>& records, uint8_t fill)
{
    // The buffer starts zeroed; only the 4 lead bytes and bytes 22-23 of each record are given the
    // fill.
    std::vector<uint8_t> out(4 + 26 * records.size(), 0);
    for (size_t i = 0; i < 4; ++i)
        out[i] = fill;
    for (size_t k = 0; k < records.size(); ++k) {
        // Record 0 begins at byte 4 and record 1 at byte 30.
        const size_t at = 4 + 26 * k;
        PutText(out, at, records[k].name, 20);
        PutU16(out, at + 20, records[k].group);
        PutU8(out, at + 22, fill);
        PutU8(out, at + 23, fill);
        PutU16(out, at + 24, records[k].flags);
    }
    return out;
}

TileTableLayout LayoutTileTable(TileTableForm form, const std::vector<uint8_t>& unpacked)
{
    TileTableLayout layout;
    layout.form = form;
    layout.stream = PackZlib(unpacked);
    layout.packedSize = static_cast<uint32_t>(layout.stream.size());
    layout.unpackedSize = static_cast<uint32_t>(unpacked.size());
    return layout;
}

std::vector<uint8_t> WriteTileTable(const TileTableLayout& layout)
{
    const bool longForm = layout.form == TileTableForm::Long;
    std::vector<uint8_t> out(longForm ? 96 : 48, layout.fill);
    // A table written in one form and read with the other form's offsets finds fill bytes where
    // the sizes should be.
    PutU32(out, longForm ? 68 : 20, layout.packedSize);
    PutU32(out, longForm ? 88 : 40, layout.unpackedSize);
    out.insert(out.end(), layout.stream.begin(), layout.stream.end());
    return out;
}

std::vector<uint8_t> BuildTileTable(TileTableForm form, const std::vector<TileBuilderRecord>& records)
{
    return WriteTileTable(LayoutTileTable(form, BuildTileTableData(records)));
}
