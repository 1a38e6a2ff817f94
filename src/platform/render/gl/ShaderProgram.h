#pragma once
// A compiled and linked GLSL program with its uniforms looked up by name once.

#include <glm/glm.hpp>
#include <string>
#include <unordered_map>

#include "platform/render/gl/GlObjects.h"
#include "platform/render/gl/ShaderSources.h"

namespace platform::gl {

class ShaderProgram {
public:
    // Compiles and links the pair; a GLSL error throws GlError with the shader's name and the
    // driver's log.
    ShaderProgram(const ShaderPair& pair, ShaderDialect dialect);

    void Use() const { glUseProgram(program_.id()); }
    // The uniform's location, -1 (which GL ignores) when the program does not use it.
    GLint Uniform(const std::string& name);

    void Set(const std::string& name, int value) { glUniform1i(Uniform(name), value); }
    void Set(const std::string& name, float value) { glUniform1f(Uniform(name), value); }
    void Set(const std::string& name, glm::vec2 value);
    void Set(const std::string& name, glm::vec3 value);
    void Set(const std::string& name, const glm::mat4& value);

private:
    std::string name_;
    Program program_;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace platform::gl
