// Every global object of the program, defined in one place so that they are built in this
// order before main() runs and destroyed in the reverse order after it returns.

#include "resources/archive_set.h"
#include "resources/font.h"
#include "resources/texture_manager.h"
#include "shell/camera.h"
#include "shell/gl_window.h"
#include "shell/input.h"
#include "shell/log.h"
#include "shell/timer.h"
#include "viewer/blv_map.h"
#include "viewer/map_choice.h"
#include "viewer/odm_map.h"
#include "viewer/viewer.h"

vxCamera g_camera;
vxInput g_input;
std::unique_ptr<vxFont> g_overlayFontLarge;
std::unique_ptr<vxFont> g_overlayFontSmall;
vxTextureManager g_textures;
GLWindow g_window;
LodFile g_lods;
vxLog g_log(1);
std::unique_ptr<BlvMap> g_blvMap;
std::unique_ptr<OdmMap> g_odmMap;
std::vector<std::string> g_mapNames;
std::unique_ptr<vxTimer> g_timer;
