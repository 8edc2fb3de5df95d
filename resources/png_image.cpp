#include "resources/png_image.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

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

struct PngHeader {
    png_uint_32 width;
    png_uint_32 height;
    int channels;
    png_size_t rowBytes;
};

// Reads the header chunks and asks for 8-bit RGBA. False when libpng reported an error.
bool readHeader(png_structp png, png_infop info, std::FILE* file, MemorySource* memory, PngHeader* header)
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

PngStatus decode(std::FILE* file, MemorySource* memory, PngImage& image)
{
    ReadStructures reader;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!reader.png)
        return PngStatus::NoReader;
    reader.info = png_create_info_struct(reader.png);
    if (!reader.info)
        return PngStatus::NoReader;

    PngHeader header{};
    if (!readHeader(reader.png, reader.info, file, memory, &header))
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

PngStatus DecodePng(std::FILE* file, PngImage& image) { return decode(file, nullptr, image); }

PngStatus DecodePng(const uint8_t* data, size_t size, PngImage& image)
{
    MemorySource source{data, data ? size : 0, 0};
    return decode(nullptr, &source, image);
}
