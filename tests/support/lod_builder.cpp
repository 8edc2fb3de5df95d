/*
 * Builds LOD archive bytes in two steps: LayoutLod turns named entries into a LodLayout with every
 * header and index field computed, and WriteLod serializes any LodLayout exactly as given. Tests
 * can edit the layout between the two calls to make malformed archives; BuildLod simply chains
 * them.
 */
#include "tests/support/lod_builder.h"

#include <algorithm>
#include <cstddef>

#include "tests/support/byte_writer.h"

LodLayout LayoutLod(const std::string& version, const std::string& directory,
                    const std::vector<LodBuilderEntry>& entries, std::optional<int32_t> dataOffset)
{
    LodLayout layout;
    layout.version = version;
    layout.directory = directory;
    // Only the exact version text "MMVIII" switches to 76-byte index records; any other text uses
    // 32.
    layout.entrySize = version == "MMVIII" ? 76 : 32;
    layout.entryCount = static_cast<int32_t>(entries.size());

    // Entry data starts right after the fixed 288 bytes and the index; e.g. three 32-byte entries
    // put it at 288 + 96 = 384.
    const size_t dataStart = 288 + entries.size() * layout.entrySize;
    layout.dataPosition = static_cast<uint32_t>(dataStart);
    layout.dataOffset = dataOffset ? *dataOffset : static_cast<int32_t>(dataStart);

    size_t position = dataStart;
    for (const LodBuilderEntry& entry : entries) {
        LodLayout::IndexRecord record;
        record.name = entry.name;
        // Offsets are relative to dataOffset, computed in 64 bits before narrowing; with three
        // 32-byte entries the first offset is 0 by default, or 128 when dataOffset 256 is given.
        record.offset = static_cast<int32_t>(static_cast<int64_t>(position) - layout.dataOffset);
        record.size = static_cast<int32_t>(entry.bytes.size());
        layout.index.push_back(record);
        layout.data.insert(layout.data.end(), entry.bytes.begin(), entry.bytes.end());
        position += entry.bytes.size();
    }
    return layout;
}

std::vector<uint8_t> WriteLod(const LodLayout& layout)
{
    std::vector<uint8_t> out(288, 0);
    // Header: magic at 0 (4 bytes), version text at 4 (12 bytes).
    PutText(out, 0, layout.magic, 4);
    PutText(out, 4, layout.version, 12);
    // Directory record at 256: name (16), data offset (4), 8 unread bytes, entry count (4).
    PutText(out, 256, layout.directory, 16);
    PutI32(out, 272, layout.dataOffset);
    PutI32(out, 284, layout.entryCount);

    // Index from 288: name, offset, size, then unread bytes up to the record's width.
    const size_t nameWidth = layout.entrySize == 76 ? 64 : 16;
    size_t at = 288;
    for (const LodLayout::IndexRecord& record : layout.index) {
        PutText(out, at, record.name, nameWidth);
        PutI32(out, at + nameWidth, record.offset);
        PutI32(out, at + nameWidth + 4, record.size);
        // Extends the buffer with zeros to the record's full width, so the unread tail bytes exist
        // and the next record starts at its fixed position.
        if (out.size() < at + layout.entrySize)
            out.resize(at + layout.entrySize, 0);
        at += layout.entrySize;
    }

    // The entries' bytes at their absolute position, zero-padded up to it.
    const size_t dataEnd = static_cast<size_t>(layout.dataPosition) + layout.data.size();
    // A dataPosition past the index end leaves a zero-filled gap; one inside the index makes the
    // data overwrite those index bytes.
    if (out.size() < dataEnd)
        out.resize(dataEnd, 0);
    std::copy(layout.data.begin(), layout.data.end(), out.begin() + static_cast<std::ptrdiff_t>(layout.dataPosition));
    return out;
}

std::vector<uint8_t> BuildLod(const std::string& version, const std::string& directory,
                              const std::vector<LodBuilderEntry>& entries, std::optional<int32_t> dataOffset)
{
    return WriteLod(LayoutLod(version, directory, entries, dataOffset));
}
