/*
 * Loads images from disk into GL textures on first request and answers later requests from a map.
 * Get locates the file, decodes it with stb, uploads it and notes its pixel size, which Size later
 * returns. MakeWhiteTexture stands apart: its result belongs to the caller, not to a cache.
 */
#include "platform/backend/gl/TextureCache.h"

#include <stb_image.h>

#include "platform/assets/ContentRoot.h"
#include "platform/core/Log.h"

namespace platform::gl {

TextureCache::~TextureCache() {
  for (auto& [key, texture] : _textures) {
    if (texture) glDeleteTextures(1, &texture);
  }
}

GLuint TextureCache::Get(const std::string& path, bool repeat) {
  // The wrap mode is stored in the texture object, so a path asked for both ways gets two
  // textures.
  auto found = _textures.find({path, repeat});
  if (found != _textures.end()) return found->second;
  GLuint texture = 0;
  ContentLocation location;
  std::string error;
  if (!ContentRoot::LocateFile(path, location, error)) {
    Log::Error(_what + " " + path + ": " + error);
  } else {
    int width = 0;
    int height = 0;
    int channels = 0;
    // This flag is global to stb, so it is set again before each load.
    stbi_set_flip_vertically_on_load(1);
    // Asking for 4 channels gives RGBA whatever the file holds, matching the upload format below.
    unsigned char* pixels =
        stbi_load(location.file.string().c_str(), &width, &height, &channels, 4);
    if (!pixels) {
      Log::Error(_what + " " + location.display + ": not a readable image");
    } else {
      const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
      glGenTextures(1, &texture);
      glBindTexture(GL_TEXTURE_2D, texture);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   pixels);
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
      stbi_image_free(pixels);
      _sizes.emplace(texture, std::make_pair(width, height));
    }
  }
  // A texture that failed is remembered as none, so the error is logged once.
  _textures.emplace(std::make_pair(path, repeat), texture);
  return texture;
}

std::pair<int, int> TextureCache::Size(GLuint texture) const {
  const auto found = _sizes.find(texture);
  return found == _sizes.end() ? std::make_pair(1, 1) : found->second;
}

GLuint MakeWhiteTexture() {
  const unsigned char white[] = {255, 255, 255, 255};
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter needs mipmaps; without this the 1x1 texture would be incomplete
  // and not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return texture;
}

}  // namespace platform::gl
