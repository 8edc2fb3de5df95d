#pragma once
// Writes LOD archives byte by byte: a 16-byte header ("LOD\0" and a version text), a
// 32-byte directory record at 256, the index from 288 (32-byte entries, or 76-byte ones for
// the version "MMVIII"), then the entries' bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct LodBuilderEntry {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Every field written exactly as given, so that malformed archives can be made too.
struct LodLayout {
    std::string magic = std::string("LOD\0", 4);  // bytes 0 to 3 (cut or zero-padded to 4)
    std::string version;                           // bytes 4 to 15, zero-padded; no NUL when it fills 12
    std::string directory;                         // bytes 256 to 271, zero-padded; no NUL when it fills 16
    int32_t dataOffset = 0;                        // bytes 272 to 275
    int32_t entryCount = 0;                        // bytes 284 to 287, whatever `index` holds
    size_t entrySize = 32;                         // 32 or 76: the width of each index record

    struct IndexRecord {
        std::string name;  // zero-padded to the name field (16 or 64); no NUL when it fills it
        int32_t offset = 0;
        int32_t size = 0;
    };
    std::vector<IndexRecord> index;  // written from 288

    uint32_t dataPosition = 0;   // absolute file position of `data`
    std::vector<uint8_t> data;   // the entries' bytes, written over whatever lies there
};

// The layout of a sound archive: entries laid out in order right behind the index. With no
// data offset given, the data offset is the first byte behind the index and the entry offsets
// start at 0; with one given, the entry offsets are counted from it.
LodLayout LayoutLod(const std::string& version, const std::string& directory,
                    const std::vector<LodBuilderEntry>& entries,
                    std::optional<int32_t> dataOffset = std::nullopt);

// The file bytes of a layout.
std::vector<uint8_t> WriteLod(const LodLayout& layout);

// WriteLod(LayoutLod(...)).
std::vector<uint8_t> BuildLod(const std::string& version, const std::string& directory,
                              const std::vector<LodBuilderEntry>& entries,
                              std::optional<int32_t> dataOffset = std::nullopt);
