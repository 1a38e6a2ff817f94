/*
 * Ties the life of a GL object to one C++ value, with the deleting function as a template argument
 * so that a handle holds nothing but the id. An id of 0 means no object: a default, moved-from or
 * reset handle owns nothing and deletes nothing. The Make functions go through Generate, which
 * takes a fresh name from GL and gives it straight to a handle.
 */
#pragma once
// Owning handles of GL objects: each deletes its object when it goes, and moves but never
// copies. They must be destroyed while their context is current.

#include <utility>

#include "platform/render/gl/Gl.h"

namespace platform::gl {

template <void (*Delete)(GLuint)>
class Handle {
public:
    Handle() = default;
    // Takes ownership of the id, so no second handle may be made from the same one.
    explicit Handle(GLuint id) : id_(id) {}
    ~Handle() { Reset(); }
    Handle(Handle&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    Handle& operator=(Handle&& other) noexcept {
        // Without this check a self-move would delete the very object it should keep.
        if (this != &other) {
            Reset();
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    GLuint id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    // Zeroing the id makes a second call, or the destructor after it, do nothing.
    void Reset() {
        if (id_ != 0) {
            Delete(id_);
            id_ = 0;
        }
    }

private:
    GLuint id_ = 0;
};

namespace detail {
// glDeleteBuffers takes a count and an array, so a wrapper gives it the one-id form Handle
// expects.
inline void DeleteBuffer(GLuint id) {
    glDeleteBuffers(1, &id);
}
inline void DeleteVertexArray(GLuint id) {
    glDeleteVertexArrays(1, &id);
}
inline void DeleteTexture(GLuint id) {
    glDeleteTextures(1, &id);
}
inline void DeleteFramebuffer(GLuint id) {
    glDeleteFramebuffers(1, &id);
}
inline void DeleteRenderbuffer(GLuint id) {
    glDeleteRenderbuffers(1, &id);
}
inline void DeleteProgram(GLuint id) {
    glDeleteProgram(id);
}
inline void DeleteShader(GLuint id) {
    glDeleteShader(id);
}
}  // namespace detail

using Buffer = Handle<detail::DeleteBuffer>;
using VertexArray = Handle<detail::DeleteVertexArray>;
using Texture = Handle<detail::DeleteTexture>;
using Framebuffer = Handle<detail::DeleteFramebuffer>;
using Renderbuffer = Handle<detail::DeleteRenderbuffer>;
using Program = Handle<detail::DeleteProgram>;
using Shader = Handle<detail::DeleteShader>;

// A new GL object of a handle's kind, named by the matching glGen* function.
template <typename HandleType>
HandleType Generate(void (*generate)(GLsizei, GLuint*)) {
    GLuint id = 0;
    generate(1, &id);
    return HandleType(id);
}
inline Buffer MakeBuffer() {
    return Generate<Buffer>(glGenBuffers);
}
inline VertexArray MakeVertexArray() {
    return Generate<VertexArray>(glGenVertexArrays);
}
inline Texture MakeTexture() {
    return Generate<Texture>(glGenTextures);
}
inline Framebuffer MakeFramebuffer() {
    return Generate<Framebuffer>(glGenFramebuffers);
}
inline Renderbuffer MakeRenderbuffer() {
    return Generate<Renderbuffer>(glGenRenderbuffers);
}

}  // namespace platform::gl
