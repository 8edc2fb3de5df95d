// The outdoor map's text overlay: name, triangle count, and the raw fields of the selected
// building model and of the picked face.

#include <initializer_list>
#include <string>
#include <vector>

#include <boost/format.hpp>

#include "resources/byte_reader.h"
#include "resources/font.h"
#include "viewer/odm_map.h"

namespace {

// Rows of small-font texts: labels at x = 0, values on columns of 0.55 x the font's size.
class InfoLayout {
public:
    // Keeps a reference to the caller's vector, so the layout must not outlive it. `columnUnit` is
    // the pixel width of one column: with 12-pixel small text it is 0.55 × 12 = 6.6.
    InfoLayout(std::vector<OverlayText>& texts, double columnUnit, float firstY, float lineHeight)
        : out(texts), cw(columnUnit), y(firstY), step(lineHeight)
    {
    }

    // Puts the text at x = 0 on the current row without moving down; the caller ends the row with
    // next().
    void line(const std::string& text) { out.push_back({false, 0.0f, y, text}); }
    void label(const char* text) { line(text); }
    // The first value of a row stands at column `column`.
    void startValues(int column) { x = static_cast<int>(column * cw); }
    // Each further value `columns` units right of the previous one, truncated again.
    void advance(int columns) { x = static_cast<int>(x + columns * cw); }
    // Values share the row's y; only x changes between them.
    void value(const std::string& text) { out.push_back({false, static_cast<float>(x), y, text}); }
    // y grows downward, so each call moves the next row one line height lower.
    void next() { y += step; }

private:
    std::vector<OverlayText>& out;
    double cw;
    // Kept as an int, so each advance truncates, and the rounding carries forward: with a unit of
    // 6.6, column 9 gives 59, then advancing 7 columns gives 59 + 46.2 = 105.
    int x = 0;
    float y;
    float step;
};

// The two overloads let boost::format receive a double or an int to match the pattern. Each
// pattern must consume exactly one argument, or boost::format throws.
std::string format(const char* pattern, double value) { return (boost::format(pattern) % value).str(); }
std::string format(const char* pattern, int value) { return (boost::format(pattern) % value).str(); }

// A row of values, `step` units apart.
template <typename Value>
void valueRow(InfoLayout& layout, const char* label, const char* pattern, int column, int step,
              const std::vector<Value>& values)
{
    layout.label(label);
    layout.startValues(column);
    for (size_t k = 0; k < values.size(); ++k) {
        // The first value is not advanced, so it sits exactly at `column`; an empty list still
        // prints the label and ends the row.
        if (k > 0)
            layout.advance(step);
        layout.value(format(pattern, values[k]));
    }
    layout.next();
}

// A box's six values; the maximum x stands one extra unit further right.
void boxRow(InfoLayout& layout, const BoundingBox& box, int step)
{
    const double values[6] = {box.mins.x, box.mins.y, box.mins.z, box.maxs.x, box.maxs.y, box.maxs.z};
    layout.label("bbox:");
    layout.startValues(9);
    for (int k = 0; k < 6; ++k) {
        if (k > 0)
            layout.advance(step);
        // At the fourth value (the maximum x), the row advances `step` plus one more column, which
        // separates the maxima from the minima.
        if (k == 3)
            layout.advance(1);
        layout.value(format("%5.0f", values[k]));
    }
    layout.next();
}

// Prints `count` bytes starting at `first` as two-digit hex, from column 5, three columns apart.
void byteRow(InfoLayout& layout, const char* label, const ByteReader& record, size_t first, size_t count)
{
    std::vector<int> values;
    for (size_t k = 0; k < count; ++k)
        values.push_back(record.u8(first + k));
    valueRow(layout, label, "%02X", 5, 3, values);
}

// Reads one signed 32-bit value per offset, in the order the offsets are listed.
std::vector<int> int32s(const ByteReader& record, std::initializer_list<size_t> offsets)
{
    std::vector<int> values;
    for (size_t at : offsets)
        values.push_back(record.i32(at));
    return values;
}

// Reads a 16.16 fixed-point value: for example, 98304 / 65536 = 1.5.
double fixed(const ByteReader& record, size_t at) { return record.i32(at) / 65536.0; }

}  // namespace

// Only builds the texts, without needing fonts. The map name sits at y = bigPixels, and the
// triangle count sits near the bottom at height − bigPixels / 3 (integer division: 18 gives height
// − 6). Small rows start at 2 × bigPixels + smallPixels, for example 2 × 18 + 12 = 48.
std::vector<OverlayText> OdmMap::InfoTexts(int height, int bigPixels, int smallPixels) const
{
    std::vector<OverlayText> texts;
    texts.push_back({true, 0.0f, static_cast<float>(bigPixels), (boost::format("Map: %s") % name).str()});
    texts.push_back({true, 0.0f, static_cast<float>(height - bigPixels / 3),
                     (boost::format("Triangles: %d") % triangleCount).str()});

    InfoLayout layout(texts, 0.55 * smallPixels, static_cast<float>(2 * bigPixels + smallPixels),
                      static_cast<float>(smallPixels));

    if (selectedModel) {
        const BModel& model = *selectedModel;
        // A model without a record gets a reader of length 0.
        const ByteReader record(model.record, model.record ? kBModelRecordSize : 0);
        // The model's index comes from pointer difference, so `selectedModel` must point into
        // `models`. It is printed in hex.
        const int number = static_cast<int>(selectedModel - models.data());
        layout.line((boost::format("bmodel: %8x %s") % number % model.name).str());
        layout.next();
        boxRow(layout, model.box, 7);
        valueRow(layout, "origin1:", "%5.0f", 9, 7,
                 std::vector<double>{model.origin1.x, model.origin1.y, model.origin1.z});
        valueRow(layout, "origin2:", "%5.0f", 9, 7,
                 std::vector<double>{model.origin2.x, model.origin2.y, model.origin2.z});
        // Each label is its record offset in hex: 0x40 = 64, 0x50 = 80, 0x60 = 96, 0x94 = 148,
        // 0xB8 = 184.
        valueRow(layout, "40:", "%6d", 5, 7, int32s(record, {64}));
        valueRow(layout, "50:", "%6d", 5, 7, int32s(record, {80}));
        valueRow(layout, "60:", "%6d", 5, 7, int32s(record, {96, 100, 104, 108}));
        valueRow(layout, "94:", "%6d", 5, 7, int32s(record, {148, 152, 156, 160, 164, 168}));
        valueRow(layout, "B8:", "%6d", 5, 7, int32s(record, {184}));
        layout.next();  // a blank line before the face block
    }

    if (pickedFace) {
        const OdmFace& face = *pickedFace;
        const ByteReader record(face.record, face.record ? kOdmFaceRecordSize : 0);
        layout.line((boost::format("face: %s") % face.textureName).str());
        layout.next();

        // The three normal components start at column 9 and stand 8 columns apart. The plane
        // distance follows, rounded to a whole number.
        layout.label("plane:");
        layout.startValues(9);
        layout.value(format("%.5f", double{face.plane.normal.x}));
        layout.advance(8);
        layout.value(format("%.5f", double{face.plane.normal.y}));
        layout.advance(8);
        layout.value(format("%.5f", double{face.plane.normal.z}));
        layout.advance(8);
        layout.value(format("%5.0f", double{face.plane.dist}));
        layout.next();

        boxRow(layout, face.box, 6);
        // Reads the signed 32-bit value at face record offset 292.
        layout.line((boost::format("event #:  %d") % record.i32(292)).str());
        layout.next();
        // The 16-bit ordering is widened to int so it matches %d.
        layout.line((boost::format("order:  %d") % int{face.ordering}).str());
        layout.next();

        // Shows three 16.16 fixed-point values at offsets 16, 20 and 24; the third is rounded to a
        // whole number.
        layout.label("unk0x10:");
        layout.startValues(9);
        layout.value(format("%.5f", fixed(record, 16)));
        layout.advance(9);
        layout.value(format("%.5f", fixed(record, 20)));
        layout.advance(9);
        layout.value(format("%5.0f", fixed(record, 24)));
        layout.next();

        // The labels are hex offsets (0x10 = 16, 0x110 = 272, 0x120 = 288, 0x130 = 304). The last
        // row ends at 308, the face record's size. The first row re-shows the bytes decoded just
        // above.
        byteRow(layout, "010:", record, 16, 16);
        byteRow(layout, "110:", record, 272, 2);
        byteRow(layout, "120:", record, 288, 16);
        byteRow(layout, "130:", record, 304, 4);
    }
    return texts;
}

// The width is unused. Nothing is drawn until both fonts exist, and the constructor that takes
// unpacked data never loads fonts.
void OdmMap::DrawInfo(int /*width*/, int height)
{
    if (!bigFont || !smallFont)
        return;
    // Each text is printed with the font its `big` flag selects.
    for (const OverlayText& text : InfoTexts(height, bigFont->PixelSize(), smallFont->PixelSize()))
        (text.big ? bigFont : smallFont)->Print(text.x, text.y, text.text, 0);
}
