/*
 * Brings up SDL video, a shown double-buffered window with 8-bit RGBA channels and a 24-bit depth
 * buffer, and an OpenGL context on it; the destructor removes them in reverse order.
 */
#include "platform/gl_test_context.h"

#include <SDL.h>

#include <cstdio>

OffscreenGLContext::OffscreenGLContext(int width, int height)
{
    // Each failure returns early with the context still null, so ok() reports false.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
        return;
    }
    // SDL applies these attributes to the next window created, so they must come before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_Window* w = SDL_CreateWindow("gl test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!w) {
        std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
        return;
    }
    window = w;
    context = SDL_GL_CreateContext(w);
    if (!context)
        std::fprintf(stderr, "SDL GL context: %s\n", SDL_GetError());
}

OffscreenGLContext::~OffscreenGLContext()
{
    // The context goes before the window it was made for.
    if (context)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    if (window)
        SDL_DestroyWindow(static_cast<SDL_Window*>(window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
