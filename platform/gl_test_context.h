#pragma once
// A small shown window with a current OpenGL context, for tests that upload, draw and read
// pixels back (a hidden window owns no pixels).

class OffscreenGLContext {
public:
    OffscreenGLContext(int width, int height);
    ~OffscreenGLContext();
    OffscreenGLContext(const OffscreenGLContext&) = delete;
    OffscreenGLContext& operator=(const OffscreenGLContext&) = delete;

    bool ok() const { return context != nullptr; }

private:
    void* window = nullptr;
    void* context = nullptr;
};
