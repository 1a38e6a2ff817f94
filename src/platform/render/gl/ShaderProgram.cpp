#include "platform/render/gl/ShaderProgram.h"

#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace platform::gl {
namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    if (program) {
        glGetProgramInfoLog(object, length, nullptr, log.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    return std::string(log.data());
}

Shader Compile(GLenum stage, const std::string& text, const std::string& what) {
    Shader shader(glCreateShader(stage));
    if (!shader) {
        throw GlError(what + ": cannot create a shader (is a GL 3.3 context current?)");
    }
    const char* source = text.c_str();
    glShaderSource(shader.id(), 1, &source, nullptr);
    glCompileShader(shader.id());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.id(), GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        throw GlError(what + " does not compile: " + InfoLog(shader.id(), false));
    }
    return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(const ShaderPair& pair, ShaderDialect dialect) : name_(pair.name) {
    const Shader vertex =
        Compile(GL_VERTEX_SHADER, ShaderText(dialect, pair.vertex), name_ + " vertex shader");
    const Shader fragment =
        Compile(GL_FRAGMENT_SHADER, ShaderText(dialect, pair.fragment), name_ + " fragment shader");
    program_ = Program(glCreateProgram());
    glAttachShader(program_.id(), vertex.id());
    glAttachShader(program_.id(), fragment.id());
    glLinkProgram(program_.id());
    GLint ok = GL_FALSE;
    glGetProgramiv(program_.id(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        throw GlError(name_ + " shader does not link: " + InfoLog(program_.id(), true));
    }
    glDetachShader(program_.id(), vertex.id());
    glDetachShader(program_.id(), fragment.id());
}

GLint ShaderProgram::Uniform(const std::string& name) {
    auto it = uniforms_.find(name);
    if (it == uniforms_.end()) {
        it = uniforms_.emplace(name, glGetUniformLocation(program_.id(), name.c_str())).first;
    }
    return it->second;
}

void ShaderProgram::Set(const std::string& name, glm::vec2 value) {
    glUniform2fv(Uniform(name), 1, glm::value_ptr(value));
}

void ShaderProgram::Set(const std::string& name, glm::vec3 value) {
    glUniform3fv(Uniform(name), 1, glm::value_ptr(value));
}

void ShaderProgram::Set(const std::string& name, const glm::mat4& value) {
    glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace platform::gl
