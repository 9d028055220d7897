/*
 * Turns a pair of GLSL sources into a linked program, stopping at the first stage that fails and
 * handing the driver's log back through an optional string. A failed build leaves no shader or
 * program behind.
 */
#include "platform/render/gl_program.hpp"

#include <vector>

namespace kb {
namespace {

/// The info log of a shader or program (the two share a shape, not a function).
template <class GetIv, class GetLog>
std::string infoLog(GLuint id, GetIv getIv, GetLog getLog) {
  GLint length = 0;
  getIv(id, GL_INFO_LOG_LENGTH, &length);
  // One zeroed char at the least, so data() is a terminated string even when GL reports a log
  // length of 0.
  std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
  getLog(id, length, nullptr, log.data());
  return log.data();
}

GLuint compile(GLenum kind, const char* source, std::string* error) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    if (error)
      *error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
               infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const char* vertexSource, const char* fragmentSource, std::string* error) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) return false;
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // The program keeps attached shaders alive, so GL frees them once the program itself is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    if (error) *error = "link: " + infoLog(id_, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(id_);
    // Back to 0 so the destructor does not delete the name again.
    id_ = 0;
    return false;
  }
  return true;
}

}  // namespace kb
