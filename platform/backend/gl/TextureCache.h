#pragma once
#include "platform/backend/gl/GlApi.h"

#include <map>
#include <string>
#include <utility>

namespace platform::gl {

/// Images of the content folder as sRGB, mipmapped GL textures, loaded with stb on first
/// use and kept by path and wrap mode. Rows run bottom-up, so uv (0, 0) is the image's
/// lower left. Frame thread, with the context current.
class TextureCache {
 public:
  /// `what` names the users in errors ("UI: sprite texture").
  explicit TextureCache(std::string what) : _what(std::move(what)) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  /// The texture of content path `path`, clamped at its edges or repeated; 0 when the
  /// file is missing or not an image (one error naming it, logged on the first try).
  GLuint Get(const std::string& path, bool repeat);
  /// The pixel size of a texture this cache made ((1, 1) for any other). Kept rather than
  /// asked of GL: GLES 3.0 (WebGL2) cannot tell a texture's size.
  std::pair<int, int> Size(GLuint texture) const;

 private:
  std::string _what;
  std::map<std::pair<std::string, bool>, GLuint> _textures;
  std::map<GLuint, std::pair<int, int>> _sizes;
};

/// A new 1x1 opaque white texture: what an untextured draw samples.
GLuint MakeWhiteTexture();

}  // namespace platform::gl
