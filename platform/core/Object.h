#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

namespace reflect {
struct TypeInfo;
template <class>
struct Describe;
}  // namespace reflect

/// A stale-proof handle to an Object: a slot index plus the slot's generation.
/// Zero is "none". A handle outlives its object safely: it then resolves to nothing.
struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  friend bool operator==(ObjectId, ObjectId) = default;
};

/// Base of everything data can reference and code can destroy: scene objects,
/// components, data assets. Each live object owns one slot of the object table; the
/// slot's generation advances when the object dies, which is how Ref<T> notices.
/// Objects are owned by their scene object, scene or asset database, never by a Ref.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return _name; }
  void name(std::string value) { _name = std::move(value); }

  ObjectId id() const { return _id; }

  /// The reflection table of the object's dynamic type (registered beside the type).
  virtual const reflect::TypeInfo& Type() const;

  /// True from the moment destruction is requested until the object is gone.
  bool IsDestroying() const { return _destroying; }

  /// Requests destruction at the end of the current frame (scene objects take their
  /// children and components with them; a component leaves its scene object).
  static void Destroy(Object* object);
  /// Requests destruction `delaySeconds` of game time from now.
  static void Destroy(Object* object, float delaySeconds);
  /// Destroys at once: hooks run now and every Ref to it reads empty on return.
  static void DestroyImmediate(Object* object);

  /// Resolves a handle; nullptr when the object is gone. Used by Ref<T>.
  static inline Object* Resolve(ObjectId id);
  /// Number of live objects (leak checks in tests).
  static std::size_t LiveCount();

 protected:
  template <class>
  friend struct reflect::Describe;
  friend class Engine;
  /// Called by Destroy/DestroyImmediate on the object's own kind; the default
  /// deletes objects that nobody else owns (data assets are owned by their database).
  virtual void RequestDestroy(bool immediate);
  void MarkDestroying() { _destroying = true; }

 private:
  std::string _name;
  ObjectId _id;
  bool _destroying = false;
};

namespace detail {
/// The object table: slot 0 is never used, so a zero handle is "none". Freed slots are
/// reused with an advanced generation, the latest freed first. Inline so that resolving
/// a handle is a load and a compare wherever it is used.
struct ObjectTable {
  struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
    // The next free slot while this one is free (0: none). Kept in the slot's padding,
    // so freeing an object never allocates, however many go at once.
    std::uint32_t nextFree = 0;
  };
  std::vector<Slot> slots;  // slot 0 is added by the first object
  std::uint32_t firstFree = 0;
  std::size_t live = 0;
};
// Constant-initialised, so objects may be made at any point of start-up. A C++ library
// without a constexpr vector (emscripten's) cannot promise it; there the table is still
// zero-filled before any code runs, and its constructor writes the same zeros.
#if defined(__cpp_lib_constexpr_vector)
inline constinit ObjectTable g_objectTable;
#else
inline ObjectTable g_objectTable;
#endif
}  // namespace detail

inline Object* Object::Resolve(ObjectId id) {
  const auto& slots = detail::g_objectTable.slots;
  if (id.index == 0 || id.index >= slots.size()) return nullptr;
  const auto& slot = slots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

/// A weak, checked reference. Reads as empty once its target is destroyed, so it is
/// the only form in which routines, tweens and callbacks may keep an object across
/// frames. Copyable and cheap (eight bytes).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : _id(object ? static_cast<const Object*>(object)->id() : ObjectId{}) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

  /// The target, or nullptr when none was set or it has been destroyed.
  T* Get() const { return static_cast<T*>(Object::Resolve(_id)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  ObjectId id() const { return _id; }
  void Reset() { _id = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  ObjectId _id;
};

}  // namespace platform
