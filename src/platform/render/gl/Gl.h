#pragma once
// The OpenGL 3.3 core entry points, declared straight from libGL's headers (no loader), and the
// error type of the GL renderer.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#include <stdexcept>
#include <string>

namespace platform::gl {

// A GL object that could not be made (a shader that does not compile, an incomplete
// framebuffer, a context without GL 3.3); the message says which and why.
class GlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws GlError naming `what` when GL has recorded an error since the last check.
void CheckGl(const std::string& what);

}  // namespace platform::gl
