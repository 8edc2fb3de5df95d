// Every global object of the program, defined in one place so that they are built in this
// order before main() runs and destroyed in the reverse order after it returns.

#include "resources/archive_set.h"
#include "resources/texture_manager.h"
#include "shell/camera.h"
#include "shell/gl_window.h"
#include "shell/input.h"
#include "shell/log.h"
#include "shell/timer.h"

vxCamera g_camera;
vxInput g_input;
vxTextureManager g_textures;
GLWindow g_window;
LodFile g_lods;
vxLog g_log(1);
std::unique_ptr<vxTimer> g_timer;
