// The archive header, directory and index parse on arbitrary bytes, then the same bytes as an
// archive file opened by a set, with every entry read back.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>

#include "resources/archive_set.h"
#include "resources/byte_reader.h"

namespace {

std::string folder;
std::string path;

void removeArchive()
{
    std::remove(path.c_str());
    rmdir(folder.c_str());
}

// One file reused by every run, in a folder of its own, removed at exit.
const std::string& archivePath()
{
    if (path.empty()) {
        const char* base = std::getenv("TMPDIR");
        folder = std::string(base && *base ? base : "/tmp") + "/fuzz_lod_index-XXXXXX";
        if (!mkdtemp(folder.data()))
            std::abort();
        path = folder + "/input.lod";
        std::atexit(removeArchive);
    }
    return path;
}

void checkInside(const std::map<std::string, LodEntry>& entries, size_t size)
{
    for (const auto& item : entries) {
        const LodEntry& e = item.second;
        if (e.offset < 0 || e.size < 0 || static_cast<uint64_t>(e.offset) + static_cast<uint64_t>(e.size) > size)
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ByteReader file(data, size);
    const size_t entrySize = LodIndexEntrySize(file.sub(0, kLodHeaderSize));
    LodDirectory directory;
    std::map<std::string, LodEntry> parsed;
    bool sound = false;
    if (entrySize != 0 && ParseLodDirectory(file.sub(kLodDirectoryOffset, kLodDirectorySize), directory)) {
        const ByteReader index = size > kLodIndexOffset ? file.sub(kLodIndexOffset, size - kLodIndexOffset)
                                                        : ByteReader();
        sound = ParseLodIndex(index, directory, entrySize, size, 0, parsed);
        checkInside(parsed, size);
    }

    // The same bytes through the file: the set must agree with the parse and read every entry
    // back exactly as it lies in the input.
    std::FILE* out = std::fopen(archivePath().c_str(), "wb");
    if (!out)
        std::abort();
    if (size != 0 && std::fwrite(data, 1, size, out) != size)
        std::abort();
    std::fclose(out);

    LodFile lods;
    if (lods.AddLod(archivePath()) != sound)
        __builtin_trap();
    if (lods.entries.size() != parsed.size())
        __builtin_trap();
    for (const auto& item : lods.entries) {
        int32_t length = -1;
        const auto bytes = lods.LoadFile(item.first, length);
        if (!bytes || length != item.second.size ||
            (length > 0 && std::memcmp(bytes.get(), data + item.second.offset, static_cast<size_t>(length)) != 0))
            __builtin_trap();
    }
    return 0;
}
