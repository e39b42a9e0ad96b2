#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace platform {

/// A typed key-value store of small settings and progress that outlives the run.
/// Every key holds one value of one type (int, float or text); setting a key replaces
/// its value and type. Reading a key that holds another type, or no value, returns the
/// caller's default. Keys are any text. Floats come back bit for bit. Used from the frame
/// thread only; a store never throws and reports its failures through the log.
class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;

  /// The int stored under `key`, or `defaultValue` when the key is absent or not an int.
  virtual int GetInt(std::string_view key, int defaultValue) const = 0;
  /// Stores `value` under `key` as an int, replacing any value of any type.
  virtual void SetInt(std::string_view key, int value) = 0;

  /// The float stored under `key`, or `defaultValue` when the key is absent or not a float.
  virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
  /// Stores `value` under `key` as a float, replacing any value of any type.
  virtual void SetFloat(std::string_view key, float value) = 0;

  /// The text stored under `key`, or `defaultValue` when the key is absent or not text.
  virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
  /// Stores `value` under `key` as text, replacing any value of any type.
  virtual void SetString(std::string_view key, std::string_view value) = 0;

  /// Whether `key` holds a value of any type.
  virtual bool HasKey(std::string_view key) const = 0;
  /// Removes `key` and its value; an absent key is left as it is.
  virtual void DeleteKey(std::string_view key) = 0;
  /// Removes every key.
  virtual void DeleteAll() = 0;

  /// Runs `writes`, which makes Set and Delete calls on this store, as one change: a store
  /// that outlives the run commits them together, so that after a crash it holds all of
  /// them or none (a payment and what it bought). Reads inside `writes` see the new values.
  /// Returns whether the change reached the store's medium; on false the values stay in
  /// force for the run and the store retries them. A store held in memory only runs them.
  virtual bool Batch(const std::function<void()>& writes) {
    writes();
    return true;
  }
};

}  // namespace platform
