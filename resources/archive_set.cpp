/*
 * Reads LOD archives into one shared table. AddLod opens a file, picks the index record size from
 * its 16-byte header, reads the 32-byte directory record at offset 256 and then the index that
 * follows it, and lets ParseLodIndex merge the records into `entries` under lower-cased
 * "directory/name" keys. Each accepted stream stays open in `archives`, because LoadFile seeks
 * into it later by the absolute offset stored in the entry, and the destructor closes it. The
 * parsing helpers take ByteReader views, so they run on memory and never touch a file.
 */
#include "resources/archive_set.h"

#include <cstring>
#include <limits>
#include <utility>

#include <boost/regex.hpp>

#include "resources/byte_reader.h"
#include "shell/log.h"

namespace {

// A short record is a 16-byte name followed by the offset and the size (24 of its 32 bytes); a
// long one is a 64-byte name followed by the same two fields (72 of 76).
constexpr size_t kShortEntrySize = 32;
constexpr size_t kLongEntrySize = 76;
constexpr size_t kShortNameWidth = 16;
constexpr size_t kLongNameWidth = 64;
// The directory record's own name field; its data offset sits at byte 16 and its entry count at
// byte 28.
constexpr size_t kDirectoryNameWidth = 16;

// Only ASCII A to Z change, whatever the locale, so a key never depends on the C library's
// tolower.
char lowerByte(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Closes the stream on every early return of AddLod unless released.
class StreamGuard {
public:
    explicit StreamGuard(std::FILE* file) : stream(file) {}
    ~StreamGuard()
    {
        if (stream)
            std::fclose(stream);
    }
    StreamGuard(const StreamGuard&) = delete;
    StreamGuard& operator=(const StreamGuard&) = delete;
    // Hands the stream back to the caller; the destructor then closes nothing.
    std::FILE* release()
    {
        std::FILE* file = stream;
        stream = nullptr;
        return file;
    }

private:
    std::FILE* stream;
};

// The file's length, or -1 when it cannot be told.
long fileLength(std::FILE* stream)
{
    // Leaves the position at the end, which is why AddLod seeks again before reading the
    // directory.
    if (std::fseek(stream, 0, SEEK_END) != 0)
        return -1;
    return std::ftell(stream);
}

}  // namespace

std::string LodKey(const std::string& text)
{
    std::string key(text);
    for (char& c : key)
        c = lowerByte(c);
    return key;
}

size_t LodIndexEntrySize(const ByteReader& header)
{
    if (!header.has(0, kLodHeaderSize))
        return 0;
    if (header.u8(0) != 'L' || header.u8(1) != 'O' || header.u8(2) != 'D' || header.u8(3) != 0)
        return 0;
    // Only the exact text selects the long form: "MMVIII" with its NUL right behind it.
    return header.text(4, kLodHeaderSize - 4) == "MMVIII" ? kLongEntrySize : kShortEntrySize;
}

bool ParseLodDirectory(const ByteReader& record, LodDirectory& directory)
{
    // A name with no NUL in its 16 bytes refuses the whole archive, unlike an index record, which
    // is only skipped.
    if (!record.has(0, kLodDirectorySize) || !record.textTerminated(0, kDirectoryNameWidth))
        return false;
    directory.name = record.text(0, kDirectoryNameWidth);
    directory.dataOffset = record.i32(16);
    directory.entryCount = record.i32(28);
    return true;
}

uint64_t LodIndexBytes(const LodDirectory& directory, size_t entrySize)
{
    // Worked in 64 bits: for example, 100 long entries give 7600 bytes, and even INT32_MAX entries
    // times 76 cannot wrap.
    if (directory.entryCount <= 0)
        return 0;
    return static_cast<uint64_t>(directory.entryCount) * entrySize;
}

bool ParseLodIndex(const ByteReader& index, const LodDirectory& directory, size_t entrySize,
                   uint64_t fileSize, int32_t archiveIndex, std::map<std::string, LodEntry>& entries)
{
    if (directory.entryCount <= 0)
        return true;
    const size_t nameWidth = entrySize >= kLongEntrySize ? kLongNameWidth : kShortNameWidth;
    // This guarantees that the offset and size fields lie inside every record.
    if (entrySize < nameWidth + 8)
        return false;
    const auto count = static_cast<uint64_t>(directory.entryCount);
    // The whole index is checked before anything is inserted, which is why a false return leaves
    // `entries` as it was.
    if (!index.hasArray(0, count, entrySize))
        return false;

    // A directory named "Bitmaps", for example, gives the prefix "bitmaps/".
    const std::string prefix = LodKey(directory.name) + '/';
    for (uint64_t i = 0; i < count; ++i) {
        const size_t at = static_cast<size_t>(i) * entrySize;
        if (!index.textTerminated(at, nameWidth))
            continue;
        const int32_t offset = index.i32(at + nameWidth);
        const int32_t size = index.i32(at + nameWidth + 4);
        // The entry's bytes must lie wholly inside the file and be addressable as 32-bit.
        const int64_t start = static_cast<int64_t>(directory.dataOffset) + offset;
        // Example: data offset 1000 and offset 24 give start 1024; with size 500 the file must
        // hold at least 1524 bytes.
        if (size < 0 || start < 0 || start > std::numeric_limits<int32_t>::max() ||
            static_cast<uint64_t>(start) + static_cast<uint64_t>(size) > fileSize)
            continue;

        // A record whose key is already present, from this archive or an earlier one, replaces the
        // old entry. The stored offset is absolute, so LoadFile needs no directory.
        entries.insert_or_assign(prefix + LodKey(index.text(at, nameWidth)),
                                 LodEntry{archiveIndex, static_cast<int32_t>(start), size});
    }
    return true;
}

LodFile::~LodFile()
{
    for (LodArchive& archive : archives) {
        if (archive.stream)
            std::fclose(archive.stream);
        archive.stream = nullptr;
    }
}

bool LodFile::AddLod(const std::string& path)
{
    std::FILE* opened = std::fopen(path.c_str(), "rb");
    // Logged before the open is checked, so failed paths appear too.
    g_log << LogDebug << "AddLod: " << path << LogEnd;
    if (!opened)
        return false;
    // From here on, every early return closes the file.
    StreamGuard stream(opened);

    uint8_t header[kLodHeaderSize];
    if (std::fread(header, 1, sizeof header, opened) != sizeof header)
        return false;
    const size_t entrySize = LodIndexEntrySize(ByteReader(header, sizeof header));
    if (entrySize == 0)
        return false;

    const long length = fileLength(opened);
    // The file must reach at least to the end of the directory record, 288 bytes.
    if (length < static_cast<long>(kLodIndexOffset))
        return false;
    const auto fileSize = static_cast<uint64_t>(length);

    uint8_t record[kLodDirectorySize];
    LodDirectory directory;
    // Seeks back from the end that fileLength left behind.
    if (std::fseek(opened, static_cast<long>(kLodDirectoryOffset), SEEK_SET) != 0 ||
        std::fread(record, 1, sizeof record, opened) != sizeof record ||
        !ParseLodDirectory(ByteReader(record, sizeof record), directory))
        return false;

    // A count that claims more index than the file holds marks a broken directory; the
    // archive is refused before anything is allocated for it.
    const uint64_t indexBytes = LodIndexBytes(directory, entrySize);
    // The length check above keeps this subtraction from wrapping.
    if (indexBytes > fileSize - kLodIndexOffset)
        return false;
    const auto indexSize = static_cast<size_t>(indexBytes);
    // The stream now stands just past the directory record, so the index is read from
    // kLodIndexOffset. A count of 0 or less allocates an empty array and skips the read.
    std::unique_ptr<uint8_t[]> index(new uint8_t[indexSize]);
    if (indexSize != 0 && std::fread(index.get(), 1, indexSize, opened) != indexSize)
        return false;

    // The record is made and its room reserved first, so that handing the stream over cannot
    // fail and leave it unowned.
    LodArchive archive{nullptr, path};
    archives.reserve(archives.size() + 1);
    // The position that the push_back below will give the new archive.
    const auto archiveIndex = static_cast<int32_t>(archives.size());
    // On failure the guard closes the stream and `archives` keeps its old elements.
    if (!ParseLodIndex(ByteReader(index.get(), indexSize), directory, entrySize, fileSize, archiveIndex,
                       entries))
        return false;
    index.reset();
    archive.stream = stream.release();
    archives.push_back(std::move(archive));

    // The count is the directory's announced count, skipped records included.
    g_log << "Added " << directory.entryCount << " files from " << path << LogEnd;
    return true;
}

std::unique_ptr<uint8_t[]> LodFile::LoadFile(const std::string& name, int32_t& size)
{
    // Lower-cased like the stored keys, so lookups ignore the case of A to Z.
    const std::string key = LodKey(name);
    const auto found = entries.find(key);
    if (found == entries.end()) {
        g_log << "LodFile::LoadFile: file " << key << " not found" << LogEnd;
        size = 0;
        return nullptr;
    }

    const LodEntry& entry = found->second;
    size = entry.size;
    const auto length = static_cast<size_t>(entry.size);
    std::FILE* stream = archives[static_cast<size_t>(entry.archiveIndex)].stream;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[length]);
    size_t got = 0;
    // A failed seek leaves `got` at 0, so the whole buffer reads as zeros.
    if (std::fseek(stream, entry.offset, SEEK_SET) == 0)
        got = std::fread(buffer.get(), 1, length, stream);
    // Should the file have shrunk since it was opened, the missing tail reads as zeros.
    if (got < length)
        std::memset(buffer.get() + got, 0, length - got);
    return buffer;
}

int32_t LodFile::FindFiles(const boost::regex& pattern, std::vector<std::string>& out)
{
    int32_t found = 0;
    for (const auto& item : entries) {
        // regex_match must cover the whole key. Results are appended to `out` without clearing it,
        // and come in map order.
        if (boost::regex_match(item.first, pattern)) {
            out.push_back(item.first);
            ++found;
        }
    }
    return found;
}
