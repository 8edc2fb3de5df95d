// The indoor map's walk, geometry, pick and overlay layout on arbitrary unpacked data.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/camera.h"
#include "viewer/blv_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BlvSections sections;
    // Data that is not detected is skipped. Once detection succeeds, it must report version 6, 7
    // or 8.
    if (!DetectBlvVersion(data, size, sections))
        return 0;
    if (sections.version < 6 || sections.version > 8)
        __builtin_trap();

    std::vector<Vector3> vertices;
    std::vector<BlvFace> faces;
    // The texture lookup gives every name a height of 3 and a width equal to its length, so faces
    // with different names get different sizes.
    BuildBlvGeometry(data, sections, vertices, faces, [](const std::string& name) {
        BlvTextureInfo info;
        info.width = static_cast<int>(name.size());  // 1 to 10, and 0 never divides
        info.height = 3;
        return info;
    });
    // However damaged the data, the built lists must hold exactly as many faces and vertices as
    // the sections declare.
    if (faces.size() != sections.faceCount || vertices.size() != sections.vertexCount)
        __builtin_trap();

    // Picking runs with the flag both off and on from the global camera. The info layout must
    // accept the result, including null.
    for (const bool shown : {false, true}) {
        const BlvFace* picked = PickBlvFace(faces, shown, g_camera);
        (void)LayoutBlvInfo("fuzz", faces.size(), picked, sections, 18, 12, 600);
    }
    // Only the first eight faces get their own layout, which keeps the work per input bounded on
    // maps with many faces.
    const size_t shown = faces.size() < 8 ? faces.size() : 8;
    for (size_t i = 0; i < shown; ++i) {
        (void)IsBlvFaceHidden(faces[i]);
        (void)LayoutBlvInfo("fuzz", faces.size(), &faces[i], sections, 18, 12, 600);
    }
    return 0;
}
