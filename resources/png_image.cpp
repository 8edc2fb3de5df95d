#include "resources/png_image.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>

#include "resources/zlib_unpack.h"

// libpng reports errors by longjmp to the setjmp of the read structure. Every libpng call
// that can fail is made inside readHeader or readRows: C-style functions holding no object
// with a destructor, so the jump skips nothing but libpng's own frames.

namespace {

struct MemorySource {
    const uint8_t* data;
    size_t size;
    size_t position;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (count > source->size - source->position)
        png_error(png, "read past the end of the data");
    std::memcpy(out, source->data + source->position, count);
    source->position += count;
}

// The bytes of filtered rows (a filter byte, then the packed pixels) that the image data must
// unpack to, each pass of an interlaced image on its own; UINT64_MAX when it does not fit.
uint64_t filteredImageBytes(uint64_t width, uint64_t height, uint64_t bitsPerPixel, bool interlaced)
{
    uint64_t total = 0;
    const auto add = [&](uint64_t columns, uint64_t rows) {
        if (columns == 0 || rows == 0)
            return;
        const uint64_t rowBytes = 1 + (columns * bitsPerPixel + 7) / 8;
        total = rows > (UINT64_MAX - total) / rowBytes ? UINT64_MAX : total + rows * rowBytes;
    };
    if (!interlaced) {
        add(width, height);
        return total;
    }
    for (int pass = 0; pass < 7; ++pass)
        add(PNG_PASS_COLS(width, pass), PNG_PASS_ROWS(height, pass));
    return total;
}

struct PngHeader {
    png_uint_32 width;
    png_uint_32 height;
    int channels;
    png_size_t rowBytes;
};

// Reads the header chunks and asks for 8-bit RGBA. False when libpng reported an error, or
// when the rows the header declares are more than `available` bytes of input can unpack to
// (libpng would fail on them too, but only after the image had been allocated).
bool readHeader(png_structp png, png_infop info, std::FILE* file, MemorySource* memory, uint64_t available,
                PngHeader* header)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_sig_bytes(png, 0);
    if (file)
        png_init_io(png, file);
    else
        png_set_read_fn(png, memory, readFromMemory);
    png_read_info(png, info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
    int compression = 0;
    int filter = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, &compression, &filter);
    // Before the transformations: the channels and depth as the file stores them.
    const uint64_t bitsPerPixel = static_cast<uint64_t>(png_get_channels(png, info)) * static_cast<uint64_t>(bitDepth);
    const uint64_t imageBytes = filteredImageBytes(width, height, bitsPerPixel, interlace != PNG_INTERLACE_NONE);
    if (imageBytes > DeflateOutputBound(available))
        png_error(png, "more image data than the file can hold");

    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_expand(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
        if (bitDepth < 8)
            png_set_expand(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_expand(png);
    if (!(colourType & PNG_COLOR_MASK_ALPHA))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    if (bitDepth < 8)
        png_set_expand(png);
    if (bitDepth == 16)
        png_set_strip_16(png);

    png_read_update_info(png, info);
    header->width = width;
    header->height = height;
    header->rowBytes = png_get_rowbytes(png, info);
    header->channels = png_get_channels(png, info);
    return true;
}

// Reads every row and the end of the file. False when libpng reported an error.
bool readRows(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

// Destroys the read and info structures however the decoding ends.
struct ReadStructures {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadStructures()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

// A bad file is reported through the result alone: libpng's own messages stay off stderr.
[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

// The ancillary chunks libpng knows but nothing here uses (tRNS is used): skipped unread, as
// unknown chunks are. libpng would take the memory for a text, profile or palette chunk's
// declared length before reading it, so a damaged length cost that much.
constexpr png_byte kIgnoredChunks[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0"
                                      "sBIT\0sCAL\0sPLT\0sRGB\0sTER\0tEXt\0tIME\0zTXt";

// Bytes from the file's position to its end, which the file is left at; UINT64_MAX when that
// cannot be told.
uint64_t bytesLeft(std::FILE* file)
{
    const long at = std::ftell(file);
    if (at < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return UINT64_MAX;
    const long end = std::ftell(file);
    if (std::fseek(file, at, SEEK_SET) != 0 || end < at)
        return UINT64_MAX;
    return static_cast<uint64_t>(end - at);
}

PngStatus decode(std::FILE* file, MemorySource* memory, uint64_t available, PngImage& image)
{
    ReadStructures reader;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!reader.png)
        return PngStatus::NoReader;
    reader.info = png_create_info_struct(reader.png);
    if (!reader.info)
        return PngStatus::NoReader;

    png_set_keep_unknown_chunks(reader.png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks,
                                static_cast<int>(sizeof kIgnoredChunks / 5));
    PngHeader header{};
    if (!readHeader(reader.png, reader.info, file, memory, available, &header))
        return PngStatus::InvalidFormat;
    image.width = static_cast<int32_t>(header.width);
    image.height = static_cast<int32_t>(header.height);
    image.channels = header.channels;
    image.rowBytes = header.rowBytes;
    if (header.channels != 3 && header.channels != 4)
        return PngStatus::InvalidBpp;

    image.pixels.resize(static_cast<size_t>(header.height) * header.rowBytes);
    std::vector<png_bytep> rows(header.height);
    for (png_uint_32 i = 0; i < header.height; ++i)
        rows[i] = image.pixels.data() + static_cast<size_t>(i) * header.rowBytes;
    if (!readRows(reader.png, rows.data())) {
        image.pixels.clear();
        return PngStatus::InvalidFormat;
    }
    return PngStatus::Ok;
}

}  // namespace

PngStatus DecodePng(std::FILE* file, PngImage& image) { return decode(file, nullptr, bytesLeft(file), image); }

PngStatus DecodePng(const uint8_t* data, size_t size, PngImage& image)
{
    MemorySource source{data, data ? size : 0, 0};
    return decode(nullptr, &source, source.size, image);
}
