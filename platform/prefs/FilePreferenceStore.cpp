/*
 * Keeps typed preferences in memory and mirrors them to one JSON text. The constructor calls Load,
 * which parses the file into the map or moves a damaged one out of the way; from then on reads are
 * answered from memory alone. A Set changes the map first and then calls Write, which serialises
 * the whole map again, so a failed write loses nothing that a reader in this run can see.
 */
#include "platform/prefs/FilePreferenceStore.h"

#include <cstring>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/DataFile.h"
#include "platform/core/Log.h"
#include "platform/reflect/JsonText.h"

namespace platform {
namespace {

using Json = nlohmann::json;

// Through memcpy rather than std::bit_cast, which emscripten's C++ library lacks.
std::uint32_t BitsOfFloat(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Inverse of BitsOfFloat: 1065353216 (0x3F800000) gives back 1.0f.
float FloatOfBits(std::uint32_t bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

/// The values of a store file, or nothing with `fault` saying what is wrong and where.
std::optional<MemoryPreferenceStore> ReadValues(const std::string& text, std::string& fault) {
  std::optional<Json> document = reflect::ParseJson(text, fault);
  if (!document) return std::nullopt;
  if (!document->is_object() || !document->contains("preferences") ||
      !(*document)["preferences"].is_object()) {
    fault = "no \"preferences\" object at the top";
    return std::nullopt;
  }
  // Filled as a local, so a fault in a later entry returns nothing at all rather than half of the
  // preferences.
  MemoryPreferenceStore values;
  for (const auto& [key, entry] : (*document)["preferences"].items()) {
    const std::string where = "/preferences/" + key;
    if (!entry.is_object() || !entry.contains("type") || !entry.contains("value")) {
      fault = where + " is not an object with \"type\" and \"value\"";
      return std::nullopt;
    }
    const Json& type = entry["type"];
    const Json& value = entry["value"];
    if (type == "int" && value.is_number_integer()) {
      values.SetInt(key, value.get<int>());
    } else if (type == "float" && value.is_number_integer()) {
      // The number is the bit pattern, not the value: 1065353216 becomes 1.0f. A "float" entry
      // written as 1.0 is no JSON integer and falls through to the fault below.
      values.SetFloat(key, FloatOfBits(value.get<std::uint32_t>()));
    } else if (type == "string" && value.is_string()) {
      values.SetString(key, value.get<std::string>());
    } else {
      fault = where + " has an unknown type or a value of the wrong kind";
      return std::nullopt;
    }
  }
  return values;
}

/// Renames `file` to the first free "<file>.damaged-<N>"; false when it cannot.
bool SetAside(const std::filesystem::path& file, std::filesystem::path& aside) {
  std::error_code error;
  for (int number = 1; number < 1000; ++number) {
    aside = file;
    aside += ".damaged-" + std::to_string(number);
    // symlink_status does not follow links, so a dangling link also counts as a taken name. The
    // check matters because a rename can replace an existing file.
    if (std::filesystem::exists(std::filesystem::symlink_status(aside, error))) continue;
    std::filesystem::rename(file, aside, error);
    // The rename clears `error` when it succeeds, so a "not found" left by the check above does
    // not count as a failure.
    return !error;
  }
  return false;
}

}  // namespace

FilePreferenceStore::FilePreferenceStore(std::filesystem::path file) : _file(std::move(file)) {
  // Taking an error code keeps a folder that cannot be created from throwing out of the
  // constructor.
  std::error_code error;
  std::filesystem::create_directories(_file.parent_path(), error);
  Load();
}

void FilePreferenceStore::Load() {
  std::error_code error;
  // No file is the normal first start: the store stays empty and persistent, and the first write
  // creates the file.
  if (!std::filesystem::exists(std::filesystem::symlink_status(_file, error))) return;
  std::string fault;
  std::optional<std::string> text = ReadDataFile(_file, fault, kMaxFileBytes);
  std::optional<MemoryPreferenceStore> values;
  if (text) values = ReadValues(*text, fault);
  if (values) {
    _values = std::move(*values);
    return;
  }
  std::filesystem::path aside;
  // `_values` is still empty here and `_persistent` still true, so the next change writes a new
  // file under the old name.
  if (SetAside(_file, aside)) {
    Log::Error("Preference store " + _file.string() + " is damaged (" + fault +
               "); it was moved to " + aside.string() + " and an empty store replaces it");
  } else {
    Log::Error("Preference store " + _file.string() + " is damaged (" + fault +
               ") and cannot be moved aside; the store keeps its values in memory for this run");
    // The damaged file still has the store's name; with this flag off, Write returns early and
    // never overwrites it.
    _persistent = false;
  }
}

void FilePreferenceStore::Write() {
  if (!_persistent) return;
  // Made an object explicitly: a default Json is null, and an emptied store would then write a
  // "preferences" that ReadValues rejects as damaged.
  Json entries = Json::object();
  for (const auto& [key, value] : _values.values()) {
    if (const int* number = std::get_if<int>(&value)) {
      entries[key] = {{"type", "int"}, {"value", *number}};
    } else if (const float* real = std::get_if<float>(&value)) {
      // Stored as an unsigned integer, so decimal text cannot round it and NaN, which JSON has no
      // number for, survives; -0.0f is written as 2147483648.
      entries[key] = {{"type", "float"}, {"value", BitsOfFloat(*real)}};
    } else {
      entries[key] = {{"type", "string"}, {"value", std::get<std::string>(value)}};
    }
  }
  std::string error;
  if (WriteDataFile(_file, Json{{"preferences", entries}}.dump(), error)) return;
  // `_warned` is not reset, so a store logs this once. Since each attempt writes the whole map,
  // one later success also saves the changes that failed before it.
  if (!_warned) {
    Log::Error("Preference store " + _file.string() + " cannot be written (" + error +
               "); later changes are tried again and are kept in memory meanwhile");
    _warned = true;
  }
}

int FilePreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  return _values.GetInt(key, defaultValue);
}

void FilePreferenceStore::SetInt(std::string_view key, int value) {
  _values.SetInt(key, value);
  Write();
}

float FilePreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  return _values.GetFloat(key, defaultValue);
}

void FilePreferenceStore::SetFloat(std::string_view key, float value) {
  _values.SetFloat(key, value);
  Write();
}

std::string FilePreferenceStore::GetString(std::string_view key,
                                           std::string_view defaultValue) const {
  return _values.GetString(key, defaultValue);
}

void FilePreferenceStore::SetString(std::string_view key, std::string_view value) {
  _values.SetString(key, value);
  Write();
}

bool FilePreferenceStore::HasKey(std::string_view key) const {
  return _values.HasKey(key);
}

void FilePreferenceStore::DeleteKey(std::string_view key) {
  // Deleting an absent key changes nothing, so it does not cost a rewrite of the file.
  if (!_values.HasKey(key)) return;
  _values.DeleteKey(key);
  Write();
}

void FilePreferenceStore::DeleteAll() {
  _values.DeleteAll();
  Write();
}

}  // namespace platform
