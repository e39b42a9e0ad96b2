/*
 * Turns shader bodies into linked programs and manages the lifetime of the program object. Build
 * puts the dialect's header before both bodies, compiles the stages through CompileStage and links
 * them; any failure ends in a Program with id 0 and a filled error text. MakeCornerQuad supplies
 * the geometry for drawing quads with such programs.
 */
#include "platform/backend/gl/GlProgram.h"

#include <utility>

namespace platform::gl {
namespace {

GLuint CompileStage(GLenum stage, std::string_view header, std::string_view body,
                    std::string_view name, std::string& error) {
  const GLuint shader = glCreateShader(stage);
  const char* parts[] = {header.data(), body.data()};
  // Explicit lengths are passed because a string_view need not end in a null character.
  const GLint lengths[] = {static_cast<GLint>(header.size()), static_cast<GLint>(body.size())};
  glShaderSource(shader, 2, parts, lengths);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  error = "shader " + std::string(name) +
          (stage == GL_VERTEX_SHADER ? " (vertex): " : " (fragment): ") + log;
  // A failed shader is deleted here, so a result of 0 leaves the caller nothing to clean up.
  glDeleteShader(shader);
  return 0;
}

}  // namespace

std::string_view VersionHeader(Dialect dialect) {
  if (dialect == Dialect::Es300) {
    // GLSL ES gives fragment shaders no default precision for float, nor any stage one for
    // sampler2DShadow, so both are declared. The version line has to come before everything else
    // in the source.
    return "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
  }
  return "#version 330 core\n";
}

Program::~Program() {
  if (_id) glDeleteProgram(_id);
}

// The source's id becomes 0, so its destructor does not delete the program that has moved.
Program::Program(Program&& other) noexcept : _id(std::exchange(other._id, 0)) {}

Program& Program::operator=(Program&& other) noexcept {
  // Without the self check, assigning a program to itself would delete the object it is about to
  // keep.
  if (this != &other) {
    if (_id) glDeleteProgram(_id);
    _id = std::exchange(other._id, 0);
  }
  return *this;
}

Program Program::Build(std::string_view name, std::string_view vertexBody,
                       std::string_view fragmentBody, Dialect dialect, std::string& error) {
  const std::string_view header = VersionHeader(dialect);
  const GLuint vertex = CompileStage(GL_VERTEX_SHADER, header, vertexBody, name, error);
  if (!vertex) return {};
  const GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, header, fragmentBody, name, error);
  if (!fragment) {
    // The vertex stage has already compiled and is not attached to anything yet, so it must be
    // deleted by hand.
    glDeleteShader(vertex);
    return {};
  }
  Program program;
  program._id = glCreateProgram();
  glAttachShader(program._id, vertex);
  glAttachShader(program._id, fragment);
  glLinkProgram(program._id);
  // An attached shader is only marked for deletion; it goes when the program does, whether or not
  // the link worked.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = 0;
  glGetProgramiv(program._id, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program._id, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program._id, length, nullptr, log.data());
    error = "shader " + std::string(name) + " (link): " + log;
    // The local program still holds the failed object, and its destructor deletes it on this
    // return.
    return {};
  }
  return program;
}

void MakeCornerQuad(GLuint& vertexArray, GLuint& buffer) {
  // The order is lower left, lower right, upper left, upper right, so a four-vertex strip forms
  // two triangles that share a diagonal.
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  glGenVertexArrays(1, &vertexArray);
  glBindVertexArray(vertexArray);
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // Stride 0 means tightly packed, here two floats per corner.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
}

}  // namespace platform::gl
