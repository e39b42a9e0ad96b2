/*
 * Draws Dear ImGui widgets for reflected fields and properties and puts what the user changed back
 * into the object. EditField reads the value as JSON through the field's accessor, chooses a
 * widget by kind, and hands a new value to Apply, which sends it through the same accessor's
 * reader. EditProperty does the same job with the getter, the setter and a std::any. Neither keeps
 * state between frames: the value is read from the object afresh on each call.
 */
#include "apps/play/inspector/FieldWidgets.h"

#include <imgui.h>

#include <algorithm>
#include <any>
#include <array>
#include <cfloat>
#include <climits>
#include <cstring>

#include "platform/core/SceneObject.h"
#include "platform/math/Color.h"
#include "platform/math/Types.h"

namespace inspector {
namespace {

using platform::reflect::FieldInfo;
using platform::reflect::FieldKind;
using platform::reflect::Json;

/// Resolves {"ref": 1} to the object a pick chose; nothing else.
class PickedContext final : public platform::reflect::ReadContext {
 public:
  explicit PickedContext(platform::Object* picked) : _picked(picked) {}
  // The number is ignored, so the reference that EditField writes for a pick can carry any id.
  platform::Object* ResolveLocal(std::int64_t) override { return _picked; }
  platform::Object* ResolveAsset(const std::string&) override { return nullptr; }
  platform::SceneObject* ResolveTemplate(const std::string&) override { return nullptr; }

 private:
  // Not owned; null when nothing was picked.
  platform::Object* _picked;
};

// A refusal shows up only in the context, so it is checked after the read and returned with
// `changed` false. The accessor takes an untyped pointer, which has to be the address of the
// platform::Object base, as in EditField.
FieldEdit Apply(const FieldInfo& field, platform::Object& object, const Json& value,
                platform::Object* picked = nullptr) {
  PickedContext context(picked);
  field.access_->Read(static_cast<void*>(&object), value, context, "/" + field.name);
  if (context.failed()) return {false, context.error()};
  return {true, {}};
}

// Without a range the widest finite floats serve as bounds, so dragging is in effect unlimited.
float Lower(const FieldInfo& field) {
  return field.range ? static_cast<float>(field.range->minimum) : -FLT_MAX;
}
float Upper(const FieldInfo& field) {
  return field.range ? static_cast<float>(field.range->maximum) : FLT_MAX;
}

// Any other length is refused before `out` is touched.
template <std::size_t N>
bool ReadFloats(const Json& value, std::array<float, N>& out) {
  if (!value.is_array() || value.size() != N) return false;
  for (std::size_t i = 0; i < N; ++i) out[i] = value[i].get<float>();
  return true;
}

template <std::size_t N>
Json WriteFloats(const std::array<float, N>& values) {
  Json out = Json::array();
  for (float v : values) out.push_back(v);
  return out;
}

// {"ref": 7} with an object "Door" of type "SceneObject" in slot 7 gives "Door (SceneObject)". An
// index past the table, an emptied slot or a value of another form gives "(none)".
std::string ReferenceLabel(const Json& reference) {
  // A live reference is written with its target's slot in the object table.
  if (reference.is_object() && reference.contains("ref")) {
    const auto index = reference["ref"].get<std::size_t>();
    const auto& slots = platform::detail::g_objectTable.slots;
    if (index < slots.size() && slots[index].object) {
      const platform::Object& target = *slots[index].object;
      return target.name() + " (" + target.Type().name + ")";
    }
  }
  return "(none)";
}

}  // namespace

// The range's minimum must not exceed its maximum, which std::clamp requires.
double ClampToRange(double value, const FieldInfo& field) {
  if (!field.range) return value;
  return std::clamp(value, field.range->minimum, field.range->maximum);
}

// Inside the switch, `return {}` means the widget was drawn and nothing changed, while `break`
// means the value does not fit the widget and falls through to the read-only JSON line at the end.
FieldEdit EditField(const FieldInfo& field, platform::Object& object, platform::Object* picked) {
  void* instance = static_cast<void*>(&object);
  const Json value = field.access_->Write(instance);
  const char* label = field.name.c_str();
  switch (field.kind) {
    case FieldKind::Bool: {
      bool v = value.is_boolean() && value.get<bool>();
      if (ImGui::Checkbox(label, &v)) return Apply(field, object, v);
      return {};
    }
    case FieldKind::Int: {
      if (!value.is_number_integer()) break;
      const std::int64_t current = value.get<std::int64_t>();
      // ImGui edits a plain int here, so a stored 3000000000 is shown as 2147483647. The object
      // keeps its own value until the widget is changed.
      int v = static_cast<int>(std::clamp<std::int64_t>(current, INT_MIN, INT_MAX));
      const int low = field.range ? static_cast<int>(field.range->minimum) : 0;
      const int high = field.range ? static_cast<int>(field.range->maximum) : 0;
      if (ImGui::DragInt(label, &v, 1.0f, low, high, "%d", ImGuiSliderFlags_AlwaysClamp)) {
        return Apply(field, object, static_cast<std::int64_t>(ClampToRange(v, field)));
      }
      return {};
    }
    case FieldKind::Float: {
      if (!value.is_number()) break;
      float v = value.get<float>();
      // One percent of the value per pixel: 50 moves by 0.5. The floor of 0.001 lets a value of
      // zero be dragged away from zero.
      const float speed = std::max(0.001f, std::abs(v) * 0.01f);
      if (ImGui::DragFloat(label, &v, speed, Lower(field), Upper(field), "%.4g",
                           ImGuiSliderFlags_AlwaysClamp)) {
        return Apply(field, object, ClampToRange(v, field));
      }
      return {};
    }
    case FieldKind::String: {
      std::array<char, 512> buffer{};
      const std::string text = value.is_string() ? value.get<std::string>() : std::string();
      // At most 511 bytes are copied into the zeroed buffer, so a terminator remains.
      std::strncpy(buffer.data(), text.c_str(), buffer.size() - 1);
      // Refilling the buffer each frame does not disturb typing, since ImGui keeps the text of the
      // active input itself. The object sees the new text only on Enter, never half typed.
      if (ImGui::InputText(label, buffer.data(), buffer.size(),
                           ImGuiInputTextFlags_EnterReturnsTrue)) {
        return Apply(field, object, std::string(buffer.data()));
      }
      return {};
    }
    case FieldKind::Enum: {
      const auto* info = platform::reflect::Registry::Get().FindEnum(field.valueType);
      if (!info || !value.is_number_integer()) break;
      const std::int64_t current = value.get<std::int64_t>();
      // The number stays as the label when no member has this value; where several names share it,
      // the last one visited is shown.
      std::string shown = std::to_string(current);
      for (const auto& [name, member] : info->members) {
        if (member == current) shown = name;
      }
      // Filled inside the open combo and returned after it, because EndCombo has to run whenever
      // BeginCombo returned true.
      FieldEdit edit;
      if (ImGui::BeginCombo(label, shown.c_str())) {
        for (const auto& [name, member] : info->members) {
          if (ImGui::Selectable(name.c_str(), member == current)) {
            edit = Apply(field, object, member);
          }
        }
        ImGui::EndCombo();
      }
      return edit;
    }
    case FieldKind::Vec2:
    case FieldKind::Vec3:
    case FieldKind::Vec4:
    case FieldKind::Quat: {
      std::array<float, 4> v{};
      // The length of the written list, not the field's kind, decides how many numbers the widget
      // has. The field's range plays no part for vectors.
      const std::size_t n = value.is_array() ? value.size() : 0;
      if (n < 2 || n > 4) break;
      for (std::size_t i = 0; i < n; ++i) v[i] = value[i].get<float>();
      const bool changed = n == 2   ? ImGui::DragFloat2(label, v.data(), 0.01f)
                           : n == 3 ? ImGui::DragFloat3(label, v.data(), 0.01f)
                                    : ImGui::DragFloat4(label, v.data(), 0.01f);
      if (!changed) return {};
      Json out = Json::array();
      for (std::size_t i = 0; i < n; ++i) out.push_back(v[i]);
      return Apply(field, object, out);
    }
    case FieldKind::Color: {
      std::array<float, 4> v{};
      if (!ReadFloats(value, v)) break;
      if (ImGui::ColorEdit4(label, v.data())) return Apply(field, object, WriteFloats(v));
      return {};
    }
    case FieldKind::ObjectRef: {
      ImGui::TextUnformatted(label);
      ImGui::SameLine();
      // ImGui hides what follows "##" but uses it for the widget's identity, so two references
      // that both read "(none)" remain separate buttons.
      const std::string button = ReferenceLabel(value) + "##" + field.name;
      if (ImGui::Button(button.c_str()) && picked) {
        // PickedContext answers any id with the picked object, so the 1 carries no meaning. With
        // nothing picked, a press has no effect.
        return Apply(field, object, Json{{"ref", 1}}, picked);
      }
      if (ImGui::IsItemHovered()) ImGui::SetTooltip("Press to set it to the picked object");
      return {};
    }
    default:
      break;
  }
  // Reached by kinds without a widget and by values that did not fit theirs.
  ImGui::Text("%s: %s", label, value.dump().c_str());
  return {};
}

// The type held by the std::any has to match exactly: a double is not taken as a float and ends as
// a bare label. True is returned only after the setter was called.
bool EditProperty(const platform::reflect::PropertyInfo& property, platform::Object& object) {
  using platform::Color;
  using platform::Vec3;
  const std::any value = property.get(object);
  const char* label = property.name.c_str();
  const bool writable = property.writable();
  if (const auto* v = std::any_cast<float>(&value)) {
    float edited = *v;
    if (!writable) {
      ImGui::Text("%s: %g", label, static_cast<double>(edited));
    } else if (ImGui::DragFloat(label, &edited, std::max(0.001f, std::abs(edited) * 0.01f))) {
      property.set(object, edited);
      return true;
    }
    return false;
  }
  if (const auto* v = std::any_cast<int>(&value)) {
    int edited = *v;
    if (!writable) {
      ImGui::Text("%s: %d", label, edited);
    } else if (ImGui::DragInt(label, &edited)) {
      property.set(object, edited);
      return true;
    }
    return false;
  }
  if (const auto* v = std::any_cast<bool>(&value)) {
    bool edited = *v;
    // A read-only property draws the same box; a click changes only the local copy, which is
    // dropped. Vectors and colours below work alike.
    if (ImGui::Checkbox(label, &edited) && writable) {
      property.set(object, edited);
      return true;
    }
    return false;
  }
  if (const auto* v = std::any_cast<Vec3>(&value)) {
    Vec3 edited = *v;
    // ImGui writes three floats starting at x, so Vec3 has to keep x, y and z next to each other.
    if (ImGui::DragFloat3(label, &edited.x, 0.01f) && writable) {
      property.set(object, edited);
      return true;
    }
    return false;
  }
  if (const auto* v = std::any_cast<Color>(&value)) {
    Color edited = *v;
    // Relies on four floats in a row from r onwards.
    if (ImGui::ColorEdit4(label, &edited.r) && writable) {
      property.set(object, edited);
      return true;
    }
    return false;
  }
  if (const auto* v = std::any_cast<std::string>(&value)) {
    ImGui::Text("%s: %s", label, v->c_str());
    return false;
  }
  ImGui::Text("%s", label);
  return false;
}

}  // namespace inspector
