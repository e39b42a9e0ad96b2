/*
 * Holds preferences in an ordered map from key to a variant of int, float or text. The typed
 * getters go through Find, which yields null for an absent key and for another type alike, so both
 * end in the caller's default; the setters go through Store.
 */
#include "platform/prefs/MemoryPreferenceStore.h"

#include <utility>

namespace platform {

template <typename T>
const T* MemoryPreferenceStore::Find(std::string_view key) const {
  // The map's std::less<> compares a string_view with the keys directly, so a lookup builds no
  // temporary string.
  auto entry = _values.find(key);
  return entry == _values.end() ? nullptr : std::get_if<T>(&entry->second);
}

void MemoryPreferenceStore::Store(std::string_view key, Value value) {
  auto entry = _values.find(key);
  if (entry == _values.end()) {
    _values.emplace(std::string(key), std::move(value));
  } else {
    // Assigning the variant replaces the type too: after SetInt("a", 1) and SetFloat("a", 2),
    // GetInt("a", 0) returns 0.
    entry->second = std::move(value);
  }
}

int MemoryPreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  const int* value = Find<int>(key);
  return value ? *value : defaultValue;
}

void MemoryPreferenceStore::SetInt(std::string_view key, int value) {
  Store(key, value);
}

float MemoryPreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  const float* value = Find<float>(key);
  return value ? *value : defaultValue;
}

void MemoryPreferenceStore::SetFloat(std::string_view key, float value) {
  Store(key, value);
}

std::string MemoryPreferenceStore::GetString(std::string_view key,
                                             std::string_view defaultValue) const {
  const std::string* value = Find<std::string>(key);
  return value ? *value : std::string(defaultValue);
}

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
  Store(key, std::string(value));
}

bool MemoryPreferenceStore::HasKey(std::string_view key) const {
  return _values.contains(key);
}

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
  auto entry = _values.find(key);
  if (entry != _values.end()) _values.erase(entry);
}

void MemoryPreferenceStore::DeleteAll() {
  _values.clear();
}

}  // namespace platform
