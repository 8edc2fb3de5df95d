// The outdoor map's version detection and section walk, with its models and faces built, on
// arbitrary unpacked data; then picking and keys over whatever was built. No OpenGL.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "shell/key_codes.h"
#include "viewer/odm_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // On the heap: the terrain grid alone is 256 KiB.
    const auto map = std::make_unique<OdmMap>(std::vector<uint8_t>(data, data + size));
    if (!map->DetectVersion())
        return 0;
    const bool ok = map->Walk(false);
    if (ok && static_cast<size_t>(map->modelCount) != map->models.size())
        __builtin_trap();
    for (const BModel& model : map->models)
        for (const OdmFace& face : model.faces)
            if (face.vertexCount < 0 || face.vertexCount > kOdmFaceMaxVertices)
                __builtin_trap();
    if (ok) {
        map->OnKey(MOUSE1);
        map->OnKey('h');
        map->OnKey(MOUSE2);
        map->OnKey('j');
    }
    return 0;
}
