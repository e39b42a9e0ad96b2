#pragma once
#include "platform/backend/gl/GlApi.h"

#include <string>
#include <string_view>

namespace platform::gl {

/// Which shading language dialect a program is compiled as. The shader bodies are
/// written in the common subset of both, so the phone's dialect compiles them too.
enum class Dialect { Desktop330, Es300 };

/// The `#version` line (and default precisions) of `dialect`.
std::string_view VersionHeader(Dialect dialect);

/// A linked vertex and fragment program. Owns the GL object; moves, never copies. Lives
/// while its context does (made and destroyed on the frame thread).
class Program {
 public:
  Program() = default;
  ~Program();
  Program(Program&& other) noexcept;
  Program& operator=(Program&& other) noexcept;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  /// Compiles and links `vertexBody` and `fragmentBody` behind the dialect's header. On
  /// failure returns an invalid program and sets `error` to the compiler's log, naming
  /// `name` and the stage.
  static Program Build(std::string_view name, std::string_view vertexBody,
                       std::string_view fragmentBody, Dialect dialect, std::string& error);

  bool valid() const { return _id != 0; }
  GLuint id() const { return _id; }
  /// The location of a uniform (-1 when the compiler removed it).
  GLint Uniform(const char* name) const { return glGetUniformLocation(_id, name); }

 private:
  GLuint _id = 0;
};

/// A vertex array of one quad's four corners in -0.5..0.5 (attribute 0, a triangle
/// strip), left bound; the caller owns both objects.
void MakeCornerQuad(GLuint& vertexArray, GLuint& buffer);

}  // namespace platform::gl
