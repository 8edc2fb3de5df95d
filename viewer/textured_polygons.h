#pragma once
// The state both maps draw their textured faces with: white, blended with source alpha,
// modulated 2-D texturing, vertex and texture-coordinate arrays on.

void BeginTexturedPolygons();
