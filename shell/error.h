#pragma once
// The one exception class of the viewer, and the OpenGL error check.

#include <exception>
#include <string>

class error : public std::exception {
public:
    explicit error(const char* text);
    explicit error(const std::string& text);
    error(const error& other);
    ~error() override;
    const char* what() const noexcept override;

private:
    std::string message;
};

// The text CheckGlError throws for one OpenGL error code.
std::string GlErrorMessage(unsigned code, const char* where);

// Reads the OpenGL error flag once; a pending error throws `error`.
void CheckGlError(const char* where);
