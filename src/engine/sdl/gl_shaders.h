// GL programs: BuildProgram, and the sprite program every mesh is drawn
// with (the position in world units through the camera's projection, the
// texture's colour times the vertex colour, with the material's mip bias).
// Header-only, so that the start-up benchmark's textured yardstick
// (bench/helpers/bare_window.cpp), which links only SDL2 and GLESv2, builds
// the same program the same way.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <string>

namespace engine::sdl {

// One shader of `kind` from its source; 0, with the compiler's log in *error,
// when it does not compile.
inline uint32_t CompileShader(uint32_t kind, const char* source, std::string* error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Compiles and links a program of one vertex and one fragment shader; 0,
// with the reason in *error, when either does not compile or they do not link.
inline uint32_t BuildProgram(const char* vertex_source, const char* fragment_source, std::string* error) {
  GLuint vs = CompileShader(GL_VERTEX_SHADER, vertex_source, error);
  if (!vs) return 0;
  GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragment_source, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    if (error) *error = std::string("shader link: ") + log;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

inline constexpr const char* kSpriteVertexShader = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_projection;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_projection * vec4(a_position, 1.0);
}
)";

inline constexpr const char* kSpriteFragmentShader = R"(#version 300 es
precision highp float;
uniform sampler2D u_texture;
uniform float u_bias;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
  o_color = texture(u_texture, v_uv, u_bias) * v_color;
}
)";

}  // namespace engine::sdl
