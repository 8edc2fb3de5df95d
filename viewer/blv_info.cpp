// The indoor map's text overlay: the map's name and face count, and the raw fields of the
// selected face and its faceparm record.

#include <cstdint>
#include <string>

#include <boost/format.hpp>

#include "resources/byte_reader.h"
#include "resources/font.h"
#include "viewer/blv_map.h"

namespace {

// Pen positions are whole pixels; each advance is truncated from the double sum.
class Columns {
public:
    explicit Columns(int smallSize) : unit(static_cast<float>(0.55 * smallSize)) {}
    int Advance(int x, int columns) const
    {
        return static_cast<int>(static_cast<double>(x) + columns * static_cast<double>(unit));
    }

private:
    float unit;
};

std::string Hex(uint8_t byte) { return (boost::format("%02X") % static_cast<int>(byte)).str(); }

}  // namespace

std::vector<BlvInfoText> LayoutBlvInfo(const std::string& name, size_t faceCount, const BlvFace* face,
                                       const BlvSections& s, int bigSize, int smallSize, int height)
{
    std::vector<BlvInfoText> out;
    const auto big = [&](int y, std::string text) { out.push_back({true, 0, y, std::move(text)}); };
    const auto small = [&](int x, int y, std::string text) { out.push_back({false, x, y, std::move(text)}); };

    big(bigSize, (boost::format("Map: %s") % name).str());
    big(height - bigSize / 3, (boost::format("Faces:%6d") % faceCount).str());
    if (!face)
        return out;

    const Columns col(smallSize);
    const ByteReader record(face->record, face->record ? kBlvFaceBodySize : 0);
    int y = 2 * bigSize + smallSize;

    small(0, y, (boost::format("face: %s") % face->textureName).str());

    y += smallSize;
    small(0, y, "plane:");
    int x = col.Advance(0, 9);
    const Plane& plane = face->floatPlane;
    for (const float value : {plane.normal.x, plane.normal.y, plane.normal.z}) {
        small(x, y, (boost::format("%.5f") % value).str());
        x = col.Advance(x, 8);
    }
    small(x, y, (boost::format("%5.0f") % plane.dist).str());

    y += smallSize;
    small(0, y, "bbox:");
    x = col.Advance(0, 9);
    const BoundingBox& box = face->box;
    for (const float value : {box.mins.x, box.mins.y, box.mins.z}) {
        small(x, y, (boost::format("%5.0f") % value).str());
        x = col.Advance(x, 6);
    }
    x = col.Advance(x, 1);
    for (const float value : {box.maxs.x, box.maxs.y, box.maxs.z}) {
        small(x, y, (boost::format("%5.0f") % value).str());
        x = col.Advance(x, 6);
    }

    y += smallSize;
    small(0, y, (boost::format("areas: %d  %d") % face->sector % face->backSector).str());

    y += smallSize;
    small(0, y, "unk0x10:");
    x = col.Advance(0, 9);
    const double fixed = 1.0 / 65536.0;
    small(x, y, (boost::format("%.5f") % (record.i32(16) * fixed)).str());
    x = col.Advance(x, 9);
    small(x, y, (boost::format("%.5f") % (record.i32(20) * fixed)).str());
    x = col.Advance(x, 9);
    small(x, y, (boost::format("%5.0f") % (record.i32(24) * fixed)).str());

    // Raw bytes of the record, labelled with their body offsets.
    const auto bytes = [&](const char* label, size_t first, size_t last) {
        y += smallSize;
        small(0, y, label);
        int at = col.Advance(0, 5);
        for (size_t i = first; i <= last; ++i) {
            small(at, y, Hex(record.u8(i)));
            at = col.Advance(at, 3);
        }
    };
    bytes("010:", 16, 31);
    bytes("03A:", 58, 59);
    bytes("04C:", 76, 79);

    y += smallSize;
    small(0, y, (boost::format("faceparm #:  %d") % face->faceparmIndex).str());

    // A faceparm index outside the table has no record to show.
    if (static_cast<uint32_t>(face->faceparmIndex) >= s.faceparmCount || !s.faceparms || !s.faceparmNames)
        return out;
    const size_t index = static_cast<size_t>(face->faceparmIndex);
    const ByteReader parm(s.faceparms + index * kBlvFaceparmSize, kBlvFaceparmSize);
    const ByteReader parmName(s.faceparmNames + index * kBlvNameSlot, kBlvNameSlot);

    y += smallSize;
    small(0, y, (boost::format("event #:  %d") % parm.i32(BlvFaceparm::kEvent)).str());

    for (size_t i = 0; i < kBlvFaceparmSize; ++i) {
        if (i % 16 == 0) {
            y += smallSize;
            small(0, y, (boost::format("%03X:") % i).str());
            x = col.Advance(0, 5);
        }
        small(x, y, Hex(parm.u8(i)));
        x = col.Advance(x, 3);
    }

    y += smallSize;
    small(0, y, "faceparms2:");
    y += smallSize;
    x = col.Advance(0, 1);
    for (size_t i = 0; i < kBlvNameSlot; ++i) {
        small(x, y, Hex(parmName.u8(i)));
        x = col.Advance(x, 3);
    }
    return out;
}

void BlvMap::DrawInfo(int /*width*/, int height)
{
    const std::vector<BlvInfoText> texts = LayoutBlvInfo(name, faces.size(), selectedFace, sections,
                                                         bigFont->PixelSize(), smallFont->PixelSize(), height);
    for (const BlvInfoText& t : texts) {
        vxFont& font = t.bigFont ? *bigFont : *smallFont;
        font.Print(static_cast<float>(t.x), static_cast<float>(t.y), t.text, 0);
    }
}
