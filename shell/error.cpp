/*
 * Carries the viewer's error text in a std::string owned by each exception object. It also turns
 * an OpenGL error code plus a caller's label into that text, and CheckGlError joins the two by
 * throwing.
 */
#include "shell/error.h"

#include <GL/gl.h>

#include <boost/format.hpp>

error::error(const char* text) : message(text) {}
error::error(const std::string& text) : message(text) {}
error::error(const error& other) : std::exception(other), message(other.message) {}
error::~error() = default;

const char* error::what() const noexcept { return message.c_str(); }

std::string GlErrorMessage(unsigned code, const char* where)
{
    const char* text = nullptr;
    switch (code) {
    case GL_INVALID_ENUM: text = "glError: GL_INVALID_ENUM"; break;
    case GL_INVALID_VALUE: text = "glError: GL_INVALID_VALUE"; break;
    case GL_INVALID_OPERATION: text = "glError: GL_INVALID_OPERATION"; break;
    case GL_STACK_OVERFLOW: text = "glError: GL_STACK_OVERFLOW"; break;
    case GL_STACK_UNDERFLOW: text = "glError: GL_STACK_UNDERFLOW"; break;
    case GL_OUT_OF_MEMORY: text = "glError: GL_OUT_OF_MEMORY"; break;
    default: break;
    }
    // A known code with where = "Set3D" gives "glError: GL_OUT_OF_MEMORY :Set3D". Any other code
    // prints its number instead.
    if (text)
        return (boost::format("%s :%s") % text % where).str();
    return (boost::format("Unknown glError %d: %s") % code % where).str();
}

void CheckGlError(const char* where)
{
    // One read only: further pending flags stay for a later check.
    const GLenum code = glGetError();
    if (code != GL_NO_ERROR)
        throw error(GlErrorMessage(code, where));
}
