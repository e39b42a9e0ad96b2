/*
 * Turns a parsed scene or template document into unborn objects by passing several times over one
 * list of entries, each of which ties a JSON value and its path to the object made from it. The
 * first pass fills the id table, and the later ones use it for parents and references. Problems
 * are recorded in the shared read context; Build then forms the message and destroys what was
 * made. Template instances are edited by pairing the template's tree with its copy, so that ids of
 * the template lead to members of the copy.
 */
#include "platform/assets/SceneBuilder.h"

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ContentSchema.h"
#include "platform/core/ObjectOrigins.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/Reflect.h"

namespace platform {
namespace {

using reflect::Json;

/// The message for a type name the registry does not resolve to a component type.
std::string UnknownComponentType(const std::string& name) {
  // A simple name shared by two or more registered types gets the message that asks for a
  // namespace; no match, or just one, is reported as unknown.
  int sameSimpleName = 0;
  for (const reflect::TypeInfo* type : reflect::Registry::Get().types()) {
    if (type->name == name) ++sameSimpleName;
  }
  if (sameSimpleName > 1) {
    return "the component type name \"" + name +
           "\" is ambiguous; give it with its namespace (\"Ns::" + name + "\")";
  }
  return "unknown component type \"" + name + "\"";
}

/// Pairs each object and component of an original tree with its copy: a copy has the
/// same children and components in the same order.
void PairCopies(const SceneObject& original, SceneObject& copy, reflect::RemapTable& pairs) {
  pairs[&original] = &copy;
  const auto& from = original.components();
  const auto& to = copy.components();
  // Members are matched by index. Stopping at the shorter list leaves any surplus unpaired, and
  // the lookups in ReadOverrides and RecordOrigins handle an unpaired original as not found.
  for (std::size_t i = 0; i < from.size() && i < to.size(); ++i) pairs[from[i].get()] = to[i].get();
  const auto& fromChildren = original.transform()->children();
  const auto& toChildren = copy.transform()->children();
  for (std::size_t i = 0; i < fromChildren.size() && i < toChildren.size(); ++i) {
    PairCopies(*fromChildren[i]->sceneObject(), *toChildren[i]->sceneObject(), pairs);
  }
}

}  // namespace

// The context holds a pointer to `_ids`, so an id can be resolved as soon as RegisterId has added
// it.
SceneBuilder::SceneBuilder(AssetDatabase& database)
    : _database(database), _context(database, &_ids) {}

// Release and Fail both leave `_built` empty, so objects are destroyed here only when neither has
// run.
SceneBuilder::~SceneBuilder() {
  DestroyBuilt();
}

bool SceneBuilder::Build(const ContentLocation& file, const Json& document) {
  _display = file.display;
  if (!CheckObjectKeys(document, {kSchemaKey, "objects"}, "", "a scene file", _context))
    return Fail();
  // Static because `_objects` keeps pointing at it after this statement. A file without "objects"
  // builds nothing and succeeds.
  static const Json kNoObjects = Json::array();
  _objects = document.contains("objects") ? &document["objects"] : &kNoObjects;
  if (!_objects->is_array()) {
    reflect::FailKind(_context, "/objects", "a list of scene objects", *_objects);
    return Fail();
  }
  // A field is one file: a bound on its entries bounds its pegs, and the memory and time
  // a stray or hostile file takes to load.
  if (_objects->size() > kMostObjectsPerFile) {
    // Checked before the entries are allocated; a list of exactly 250000 still passes.
    _context.Fail("/objects", "a file holds at most " + std::to_string(kMostObjectsPerFile) +
                                  " objects, found " + std::to_string(_objects->size()));
    return Fail();
  }
  // Entries point into `document`, which must stay alive and unchanged while Build runs. The third
  // object gets the path "/objects/2", the prefix of its later messages.
  _entries.resize(_objects->size());
  for (std::size_t i = 0; i < _entries.size(); ++i) {
    _entries[i].json = &(*_objects)[i];
    _entries[i].path = "/objects/" + std::to_string(i);
  }

  // Each pass covers the whole list before the next begins. An object may name a parent that
  // stands later in the file, and that parent's id is registered only once this loop has reached
  // it.
  for (Entry& entry : _entries) {
    if (!MakeObject(entry)) return Fail();
  }
  for (const Entry& entry : _entries) {
    if (!AttachToParent(entry)) return Fail();
  }
  for (const Entry& entry : _entries) {
    if (!ReadFields(entry)) return Fail();
  }
  // Collected only now, because the parent pass decides which objects remain without a parent.
  for (const Entry& entry : _entries) {
    if (!entry.object->transform()->parent()) _roots.push_back(entry.object);
  }
  if (ObjectOrigins::enabled()) RecordOrigins(file.path);
  return true;
}

// Tells ObjectOrigins where in the file each built object came from. A member of an instance is
// recorded by its id in the template, a component of a plain object by its index in the list.
void SceneBuilder::RecordOrigins(const std::string& file) const {
  using Kind = ObjectOrigin::Kind;
  for (const Entry& entry : _entries) {
    if (entry.templateData) {
      reflect::RemapTable copies;
      PairCopies(*entry.templateData->root.Get(), *entry.object, copies);
      // Ids whose original no longer resolves or has no paired copy are skipped. If the template's
      // root has an id, its copy is recorded here and again below as the entry itself.
      for (const auto& [id, handle] : entry.templateData->ids) {
        const Object* original = Object::Resolve(handle);
        const auto copy = original ? copies.find(original) : copies.end();
        if (copy != copies.end()) {
          ObjectOrigins::Record(*copy->second, {Kind::InstanceMember, file, entry.path, -1, id});
        }
      }
    } else {
      for (std::size_t i = 0; i < entry.components.size(); ++i) {
        ObjectOrigins::Record(*entry.components[i],
                              {Kind::Component, file, entry.path, static_cast<int>(i), 0});
      }
    }
    // The entry's own header (name, transform) is written on the entry, instance or not.
    ObjectOrigins::Record(*entry.object, {Kind::SceneObject, file, entry.path, -1, 0});
  }
}

// Drops the handles without destroying anything. The root list is emptied too, so a caller must
// copy roots() before this call; ids() stays filled.
void SceneBuilder::Release() {
  _built.clear();
  _roots.clear();
}

// The ids are cleared because they are raw pointers to objects that have just been destroyed. The
// result is false in every case, so that Build can return it directly.
bool SceneBuilder::Fail() {
  _error = _context.Message(_display);
  DestroyBuilt();
  _roots.clear();
  _ids.clear();
  return false;
}

void SceneBuilder::DestroyBuilt() {
  // Roots only: a child goes with its root, and every parent was built here too.
  for (const Ref<SceneObject>& built : _built) {
    // The handle is tested because a child listed after its root may be gone by the time its turn
    // comes.
    SceneObject* object = built.Get();
    if (object && !object->transform()->parent()) Object::DestroyImmediate(object);
  }
  _built.clear();
}

bool SceneBuilder::MakeObject(Entry& entry) {
  const Json& json = *entry.json;
  // The "template" key alone selects the instance form. The two forms allow different keys:
  // "components" is rejected on an instance, "overrides" on a plain object. A value that is no
  // object falls through to the key check, which reports it.
  if (json.is_object() && json.contains("template")) return MakeInstance(entry);
  if (!CheckObjectKeys(
          json, {"id", "name", "tag", "layer", "active", "parent", "transform", "components"},
          entry.path, "a scene object", _context)) {
    return false;
  }
  entry.object = SceneObject::CreateUnborn("SceneObject");
  // Listed at once, so that a failure in any later step still destroys the object.
  _built.emplace_back(entry.object);
  if (!RegisterId(json, entry.path, *entry.object)) return false;
  if (!ReadHeader(*entry.object, json, entry.path)) return false;
  if (!json.contains("components")) return true;
  const Json& components = json["components"];
  const std::string listPath = entry.path + "/components";
  if (!components.is_array()) {
    reflect::FailKind(_context, listPath, "a list of components", components);
    return false;
  }
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (!MakeComponent(entry, components[i], listPath + "/" + std::to_string(i))) return false;
  }
  return true;
}

// Creates the component and sets its enabled flag, but leaves "fields" to ReadFields, since they
// may refer to objects that are not made yet.
bool SceneBuilder::MakeComponent(Entry& entry, const Json& json, const std::string& path) {
  if (!CheckObjectKeys(json, {"id", "type", "enabled", "fields"}, path, "a component", _context)) {
    return false;
  }
  if (!json.contains("type")) {
    _context.Fail(path, "a component needs a \"type\"");
    return false;
  }
  std::string typeName;
  if (!ReadText(json["type"], typeName, path + "/type", _context)) return false;
  const reflect::TypeInfo* type = reflect::Registry::Get().Find(typeName);
  if (!type) {
    _context.Fail(path + "/type", UnknownComponentType(typeName));
    return false;
  }
  // The transform passes through its own key and is refused here, before the general test for
  // component types.
  if (type == &reflect::TypeStorage<Transform>()) {
    _context.Fail(path + "/type", "the transform is given by the object's \"transform\"");
    return false;
  }
  if (!type->isComponent || !type->factory) {
    _context.Fail(path + "/type", type->qualifiedName + " is not a component type");
    return false;
  }
  Component* component = entry.object->AddComponent(*type);
  // One push for each JSON item keeps the indexes equal to those of the "components" list;
  // ReadFields and RecordOrigins depend on that to find the JSON and to form paths.
  entry.components.push_back(component);
  if (json.contains("enabled")) {
    const Json& enabled = json["enabled"];
    if (!enabled.is_boolean()) {
      reflect::FailKind(_context, path + "/enabled", "a boolean", enabled);
      return false;
    }
    component->enabled(enabled.get<bool>());
  }
  return RegisterId(json, path, *component);
}

bool SceneBuilder::MakeInstance(Entry& entry) {
  const Json& json = *entry.json;
  if (!CheckObjectKeys(
          json,
          {"id", "template", "parent", "name", "tag", "layer", "active", "transform", "overrides"},
          entry.path, "a template instance", _context)) {
    return false;
  }
  std::string templatePath;
  if (!ReadText(json["template"], templatePath, entry.path + "/template", _context)) return false;
  std::string cause;
  // Kept in the entry because ReadOverrides and RecordOrigins later need the template's tree and
  // ids, and because it marks the entry as an instance.
  entry.templateData = _database.AcquireTemplate(templatePath, cause);
  if (!entry.templateData) {
    _context.FailBecause(entry.path + "/template", "cannot load template " + templatePath, cause);
    return false;
  }
  entry.object = SceneObject::InstantiateUnborn(*entry.templateData->root.Get());
  _built.emplace_back(entry.object);
  // The file's id names only the root of the copy; its inner members are reached through
  // overrides. Header keys that the instance omits leave the copied values as they are.
  return RegisterId(json, entry.path, *entry.object) && ReadHeader(*entry.object, json, entry.path);
}

// Objects and components share one set of ids per file: an object and a component that both claim
// 7 are duplicates. An id is optional, but without one nothing in the file can refer to the
// object.
bool SceneBuilder::RegisterId(const Json& json, const std::string& path, Object& object) {
  if (!json.contains("id")) return true;
  const Json& id = json["id"];
  if (!id.is_number_integer()) {
    reflect::FailKind(_context, path + "/id", "an integer id", id);
    return false;
  }
  const std::int64_t value = id.get<std::int64_t>();
  if (_ids.contains(value)) {
    _context.Fail(path + "/id",
                  "duplicate id " + id.dump() + " (already used at " + PlaceOfId(value) + ")");
    return false;
  }
  _ids.emplace(value, &object);
  return true;
}

// Finds the earlier use of a duplicate id by searching the JSON again, so no paths need to be
// stored with the ids. Ids are registered in this same order, an object before its components, so
// the first match is the earlier use.
std::string SceneBuilder::PlaceOfId(std::int64_t id) const {
  auto hasId = [&](const Json& json) {
    return json.is_object() && json.contains("id") && json["id"].is_number_integer() &&
           json["id"].get<std::int64_t>() == id;
  };
  for (const Entry& entry : _entries) {
    if (hasId(*entry.json)) return entry.path;
    if (!entry.json->is_object() || !entry.json->contains("components")) continue;
    const Json& components = (*entry.json)["components"];
    if (!components.is_array()) continue;
    for (std::size_t i = 0; i < components.size(); ++i) {
      if (hasId(components[i])) return entry.path + "/components/" + std::to_string(i);
    }
  }
  return "?";
}

// Serves plain objects, instances and overrides of scene objects. An absent key leaves the current
// value alone. Values are applied one by one, so a failure can leave the object partly changed;
// Build then destroys it.
bool SceneBuilder::ReadHeader(SceneObject& object, const Json& json, const std::string& path) {
  if (json.contains("name")) {
    std::string name;
    if (!ReadText(json["name"], name, path + "/name", _context)) return false;
    object.name(std::move(name));
  }
  if (json.contains("tag")) {
    std::string tag;
    if (!ReadText(json["tag"], tag, path + "/tag", _context)) return false;
    object.tag(std::move(tag));
  }
  if (json.contains("layer") && !ReadLayer(object, json["layer"], path + "/layer")) return false;
  if (json.contains("active")) {
    const Json& active = json["active"];
    if (!active.is_boolean()) {
      reflect::FailKind(_context, path + "/active", "a boolean", active);
      return false;
    }
    object.SetActive(active.get<bool>());
  }
  return !json.contains("transform") ||
         ReadTransform(object, json["transform"], path + "/transform");
}

bool SceneBuilder::ReadLayer(SceneObject& object, const Json& value, const std::string& path) {
  if (value.is_number_integer()) {
    // Read as 64 bits so that a large number is refused, not cut down to fit: 4294967296 fails
    // here, where 32 bits would make it 0.
    const std::int64_t layer = value.get<std::int64_t>();
    if (layer < 0 || layer > 31) {
      _context.Fail(path, "layer " + value.dump() + " is outside 0..31");
      return false;
    }
    object.layer(static_cast<int>(layer));
    return true;
  }
  if (!value.is_string()) {
    reflect::FailKind(_context, path, "a layer number 0..31 or a layer name", value);
    return false;
  }
  const std::string name = value.get<std::string>();
  // An empty name is reported as unknown too, since Find gives no layer for it.
  const std::optional<int> layer = _database.layers().Find(name);
  if (!layer) {
    _context.Fail(path, "unknown layer name \"" + name + "\" (layer names come from " +
                            "content/physics/layers.json)");
    return false;
  }
  object.layer(*layer);
  return true;
}

bool SceneBuilder::ReadTransform(SceneObject& object, const Json& value, const std::string& path) {
  if (!CheckObjectKeys(value, {"position", "rotation", "scale"}, path, "a transform", _context)) {
    return false;
  }
  Transform& transform = *object.transform();
  // Starting from the current values lets a file give only some parts: an instance with just
  // "position" keeps the rotation and scale of its template.
  Vec3 position = transform.localPosition();
  Quat rotation = transform.localRotation();
  Vec3 scale = transform.localScale();
  if (value.contains("position")) {
    reflect::FieldTraits<Vec3>::Read(position, value["position"], _context, path + "/position");
  }
  // The outcome of each read is taken from the context, so the later parts are skipped after a
  // failure. The transform is written only when every given part was read.
  if (!_context.failed() && value.contains("rotation")) {
    reflect::FieldTraits<Quat>::Read(rotation, value["rotation"], _context, path + "/rotation");
  }
  if (!_context.failed() && value.contains("scale")) {
    reflect::FieldTraits<Vec3>::Read(scale, value["scale"], _context, path + "/scale");
  }
  if (_context.failed()) return false;
  transform.SetLocalPositionAndRotation(position, rotation);
  transform.localScale(scale);
  return true;
}

bool SceneBuilder::AttachToParent(const Entry& entry) {
  if (!entry.json->contains("parent")) return true;
  const Json& parent = (*entry.json)["parent"];
  const std::string path = entry.path + "/parent";
  // An explicit null means the same as no "parent" key: the object stays a root.
  if (parent.is_null()) return true;
  if (!parent.is_number_integer()) {
    reflect::FailKind(_context, path, "the id of a scene object or null", parent);
    return false;
  }
  const auto found = _ids.find(parent.get<std::int64_t>());
  if (found == _ids.end()) {
    _context.Fail(path, "no scene object with id " + parent.dump() + " in this file");
    return false;
  }
  // The id table holds components as well, so the cast tells a wrong kind of target from an
  // unknown id.
  auto* parentObject = dynamic_cast<SceneObject*>(found->second);
  if (!parentObject) {
    _context.Fail(path, "id " + parent.dump() + " is a component, not a scene object");
    return false;
  }
  Transform& child = *entry.object->transform();
  // Tested before linking, against the parents set so far. If object 1 was put under 2 and object
  // 2 then names 1 as its parent, 1 is already a child of 2, so the second link fails.
  if (parentObject->transform()->IsChildOf(child)) {
    _context.Fail(path, "a scene object cannot be its own ancestor (parent " + parent.dump() +
                            " is this object or lies below it)");
    return false;
  }
  child.SetParent(parentObject->transform(), false);
  return true;
}

bool SceneBuilder::ReadFields(const Entry& entry) {
  if (entry.templateData) return ReadOverrides(entry);
  // This also covers an entry without a "components" key, which the next line must not index.
  if (entry.components.empty()) return true;
  const Json& components = (*entry.json)["components"];
  for (std::size_t i = 0; i < entry.components.size(); ++i) {
    const Json& json = components[i];
    if (!json.contains("fields")) continue;
    Component* component = entry.components[i];
    const std::string path = entry.path + "/components/" + std::to_string(i) + "/fields";
    if (!reflect::ReadRecord(component->Type(), static_cast<Object*>(component), json["fields"],
                             _context, path)) {
      return false;
    }
  }
  return true;
}

// A target is an id of the template's file, not of this one. It leads to the template's original,
// and the pairing leads from there to this instance's copy; only the copy is written, so other
// instances keep their values.
bool SceneBuilder::ReadOverrides(const Entry& entry) {
  if (!entry.json->contains("overrides")) return true;
  const Json& overrides = (*entry.json)["overrides"];
  const std::string listPath = entry.path + "/overrides";
  if (!overrides.is_array()) {
    reflect::FailKind(_context, listPath, "a list of overrides", overrides);
    return false;
  }
  reflect::RemapTable copies;
  PairCopies(*entry.templateData->root.Get(), *entry.object, copies);
  for (std::size_t i = 0; i < overrides.size(); ++i) {
    const Json& item = overrides[i];
    const std::string path = listPath + "/" + std::to_string(i);
    if (!CheckObjectKeys(item, {"target", "fields"}, path, "an override", _context)) return false;
    if (!item.contains("target") || !item["target"].is_number_integer()) {
      reflect::FailKind(_context, path + "/target",
                        "the id of an object or component of the "
                        "template",
                        item.contains("target") ? item["target"] : Json());
      return false;
    }
    const Json& target = item["target"];
    const auto& templateIds = entry.templateData->ids;
    const auto found = templateIds.find(target.get<std::int64_t>());
    // An unknown id, a handle that no longer resolves and an original without a copy all end as
    // `copies.end()` and share one message.
    Object* original = found == templateIds.end() ? nullptr : Object::Resolve(found->second);
    const auto copy = original ? copies.find(original) : copies.end();
    if (copy == copies.end()) {
      _context.Fail(path + "/target",
                    "the template has no object or component with id " + target.dump());
      return false;
    }
    // An override without "fields" still has its target checked, but changes nothing.
    if (!item.contains("fields")) continue;
    const Json& fields = item["fields"];
    const std::string fieldsPath = path + "/fields";
    // Scene objects go through ReadHeader with a shorter key list, so an override cannot change an
    // id, a parent or the list of components. Other targets are read as records of their own type.
    if (auto* object = dynamic_cast<SceneObject*>(copy->second)) {
      if (!CheckObjectKeys(fields, {"name", "tag", "layer", "active", "transform"}, fieldsPath,
                           "the fields of a scene object", _context) ||
          !ReadHeader(*object, fields, fieldsPath)) {
        return false;
      }
    } else if (!reflect::ReadRecord(copy->second->Type(), copy->second, fields, _context,
                                    fieldsPath)) {
      return false;
    }
  }
  return true;
}

}  // namespace platform
