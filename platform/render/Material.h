#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/DataAsset.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/NameHash.h"

namespace platform {

/// One named shader property value as a material file writes it.
template <class T>
struct MaterialProperty {
  std::string name;
  T value{};
  /// NameHash(name), filled on first lookup (0 until then).
  mutable int id = 0;
  int Id() const { return id != 0 ? id : (id = NameHash(name)); }
};
struct FloatProperty : MaterialProperty<float> {
  PLATFORM_RECORD(FloatProperty)
};
struct IntProperty : MaterialProperty<int> {
  PLATFORM_RECORD(IntProperty)
};
struct VectorProperty : MaterialProperty<Vec4> {
  PLATFORM_RECORD(VectorProperty)
};
struct ColorProperty : MaterialProperty<Color> {
  PLATFORM_RECORD(ColorProperty)
};

/// What a renderer draws with: a shader by name, a main texture, named float, int, vector,
/// colour and matrix properties, shader keywords and a render queue. Shared materials are data
/// assets (owned by the asset database, or by the code that made them); a renderer's
/// own copy is owned by that renderer (Renderer::material). Reading a property the
/// material does not have gives zero (transparent black, the identity matrix).
class Material final : public DataAsset {
  PLATFORM_OBJECT(Material)
 public:
  Material() = default;
  explicit Material(std::string shaderName) : _shaderName(std::move(shaderName)) {}

  /// A new material with every setting of `source`, named "<name> (Instance)".
  static std::unique_ptr<Material> CopyOf(const Material& source);
  /// The id of a property name (same for every material).
  static int PropertyToID(std::string_view name) { return NameHash(name); }

  const std::string& shaderName() const { return _shaderName; }
  void shaderName(std::string value) { _shaderName = std::move(value); }
  /// The draw order bucket; -1 means the shader's own.
  int renderQueue() const { return _renderQueue; }
  void renderQueue(int value) { _renderQueue = value; }

  /// The main texture: an image's path in the content folder, sampled times the colour;
  /// empty for none (the colour alone).
  const std::string& mainTexture() const { return _mainTexture; }
  void mainTexture(std::string path) { _mainTexture = std::move(path); }
  /// The main texture's tiling (x, y) and offset (z, w): uv * tiling + offset.
  const Vec4& mainTextureScaleOffset() const { return _mainTextureScaleOffset; }
  void mainTextureScaleOffset(const Vec4& value) { _mainTextureScaleOffset = value; }

  bool HasProperty(int id) const;
  bool HasProperty(std::string_view name) const { return HasProperty(NameHash(name)); }

  void SetFloat(int id, float value);
  void SetFloat(std::string_view name, float value);
  float GetFloat(int id) const;
  float GetFloat(std::string_view name) const { return GetFloat(NameHash(name)); }
  void SetInt(int id, int value);
  void SetInt(std::string_view name, int value);
  int GetInt(int id) const;
  int GetInt(std::string_view name) const { return GetInt(NameHash(name)); }
  void SetVector(int id, const Vec4& value);
  void SetVector(std::string_view name, const Vec4& value);
  Vec4 GetVector(int id) const;
  Vec4 GetVector(std::string_view name) const { return GetVector(NameHash(name)); }
  void SetColor(int id, const Color& value);
  void SetColor(std::string_view name, const Color& value);
  Color GetColor(int id) const;
  Color GetColor(std::string_view name) const { return GetColor(NameHash(name)); }
  void SetMatrix(int id, const Mat4& value);
  void SetMatrix(std::string_view name, const Mat4& value);
  Mat4 GetMatrix(int id) const;
  Mat4 GetMatrix(std::string_view name) const { return GetMatrix(NameHash(name)); }

  /// The main colour, property "_Color".
  Color color() const { return GetColor(kColorId); }
  void color(const Color& value) { SetColor(kColorId, value); }
  static constexpr int kColorId = NameHash("_Color");

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  const std::vector<std::string>& shaderKeywords() const { return _keywords; }

 private:
  struct MatrixProperty {
    int id;
    std::string name;
    Mat4 value;
  };

  std::string _shaderName = "Standard";
  int _renderQueue = -1;
  std::string _mainTexture;
  Vec4 _mainTextureScaleOffset{1, 1, 0, 0};
  std::vector<FloatProperty> _floats;
  std::vector<IntProperty> _ints;
  std::vector<VectorProperty> _vectors;
  std::vector<ColorProperty> _colors;
  std::vector<MatrixProperty> _matrices;
  std::vector<std::string> _keywords;
};

}  // namespace platform
