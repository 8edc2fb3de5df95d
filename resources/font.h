#pragma once
// A bitmap font: a glyph sheet from the texture manager and the glyph table of
// "data/fonts/" + name + ".dat". Drawn in the overlay's pixel projection, y down.

#include <memory>
#include <string>

#include "resources/font_file.h"

class vxTexture;

class vxFont {
public:
    // Characters the font lacks are drawn with the glyph of this code.
    static constexpr int kDefaultCode = '?';

    // Loads the sheet, then the font file; throws `error` when the file cannot be opened.
    explicit vxFont(const std::string& name);
    ~vxFont();
    vxFont(const vxFont&) = delete;
    vxFont& operator=(const vxFont&) = delete;

    // Draws `text` with the pen starting at (x, y), y being the line the glyphs sit on.
    // Every byte is one glyph; the pen moves by `spacing` pixels, or by each glyph's advance
    // when it is 0. Leaves the sheet bound and the matrix as it was.
    void Print(float x, float y, const std::string& text, int spacing);
    Glyph& GetGlyph(int code);

    // The font's size in pixels, which the overlays lay their lines out by.
    int PixelSize() const { return header.pixelSize; }

    std::shared_ptr<vxTexture> sheet;
    int defaultCode = kDefaultCode;
    FontHeader header;
    GlyphMap glyphs;
};
