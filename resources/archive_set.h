#pragma once
// The set of open LOD archives: one table of entries keyed by "directory/name" in lower case,
// merged from every archive added (a later archive wins), read by key or listed by pattern.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/regex_fwd.hpp>

class ByteReader;

struct LodArchive {
    std::FILE* stream = nullptr;  // "rb", owned by the set, closed when the set goes
    std::string path;             // as passed to AddLod
};

struct LodEntry {
    int32_t archiveIndex = 0;  // position in LodFile::archives
    int32_t offset = 0;        // absolute file position of the entry's first byte
    int32_t size = 0;
};

class LodFile {
public:
    LodFile() = default;
    ~LodFile();
    LodFile(const LodFile&) = delete;
    LodFile& operator=(const LodFile&) = delete;

    // Opens the archive and merges its index into the table; false when it cannot be opened
    // or is not a sound archive (the set is then unchanged).
    bool AddLod(const std::string& path);
    // A new buffer with the entry's bytes; size is always written. Missing: no buffer, size 0.
    // A zero-size entry gives a buffer all the same.
    std::unique_ptr<uint8_t[]> LoadFile(const std::string& name, int32_t& size);
    // Appends every key that the pattern matches wholly, in key order; returns how many.
    int32_t FindFiles(const boost::regex& pattern, std::vector<std::string>& out);

    std::vector<LodArchive> archives;
    std::map<std::string, LodEntry> entries;
};

extern LodFile g_lods;

// The archive layout as the set reads it, split so that the parsing can be driven from memory.
constexpr size_t kLodHeaderSize = 16;
constexpr size_t kLodDirectoryOffset = 256;
constexpr size_t kLodDirectorySize = 32;
constexpr size_t kLodIndexOffset = kLodDirectoryOffset + kLodDirectorySize;

struct LodDirectory {
    std::string name;
    int32_t dataOffset = 0;
    int32_t entryCount = 0;
};

// The index entry size (32 or 76) a 16-byte header selects; 0 when it is not an archive header.
size_t LodIndexEntrySize(const ByteReader& header);
// Reads the 32-byte directory record; false when it is short or its name has no NUL.
bool ParseLodDirectory(const ByteReader& record, LodDirectory& directory);
// Bytes of index the directory announces (0 for a count of 0 or less).
uint64_t LodIndexBytes(const LodDirectory& directory, size_t entrySize);
// Merges the index records into `entries` for archive `archiveIndex`, the later one winning.
// Records whose name has no NUL, whose size is negative or whose bytes lie outside a file of
// `fileSize` bytes are skipped. False, with `entries` untouched, when the index is short.
bool ParseLodIndex(const ByteReader& index, const LodDirectory& directory, size_t entrySize,
                   uint64_t fileSize, int32_t archiveIndex, std::map<std::string, LodEntry>& entries);
// Lower-cases the letters A to Z, byte by byte; no other byte changes.
std::string LodKey(const std::string& text);
