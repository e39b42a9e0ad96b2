#pragma once
#include "platform/prefs/PreferenceStore.h"

#include <functional>
#include <map>
#include <string>
#include <variant>

namespace platform {

/// A preference store held in memory only: nothing outlives the store. The default store
/// of Prefs, so that tests are isolated unless they install another.
class MemoryPreferenceStore final : public PreferenceStore {
 public:
  int GetInt(std::string_view key, int defaultValue) const override;
  void SetInt(std::string_view key, int value) override;
  float GetFloat(std::string_view key, float defaultValue) const override;
  void SetFloat(std::string_view key, float value) override;
  std::string GetString(std::string_view key, std::string_view defaultValue) const override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;

  /// A stored value of one of the three types.
  using Value = std::variant<int, float, std::string>;
  /// Every key and its value, in key order (for stores that write the values elsewhere).
  const std::map<std::string, Value, std::less<>>& values() const { return _values; }

 private:
  /// The value under `key` when it holds a T, else null.
  template <typename T>
  const T* Find(std::string_view key) const;
  void Store(std::string_view key, Value value);

  std::map<std::string, Value, std::less<>> _values;
};

}  // namespace platform
