#pragma once
// The viewer's three hooks that the entry point calls, its update, and the holders of the
// current map and of the overlay fonts.

#include <memory>

class BlvMap;
class OdmMap;
class vxFont;
struct Vector3;

void ViewerInit();
void ViewerFrame();
void ViewerShutdown();

// Start-up after the archives are open: driver lines, overlay fonts, the first map, line smoothing.
void InitScene();
// Key events, mouse look and movement of one frame.
void ViewerUpdate();
// Deletes the maps and the overlay fonts, each holder emptied before its object goes.
void ShutdownScene();

// An outdoor map keeps the camera on whole units inside its bounds: each coordinate truncated
// toward zero, x and y clamped to +-32768, z to +-8192 (a NaN becomes 0).
void ClampOutdoorPosition(Vector3& origin);

// At most one of the two map holders holds a map.
extern std::unique_ptr<BlvMap> g_blvMap;
extern std::unique_ptr<OdmMap> g_odmMap;
extern std::unique_ptr<vxFont> g_overlayFontLarge;  // "arial18": the frame counter
extern std::unique_ptr<vxFont> g_overlayFontSmall;  // "arial12": the banner line
