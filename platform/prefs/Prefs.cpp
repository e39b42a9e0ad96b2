/*
 * Forwards static preference calls to one shared store held in a single slot. Use swaps the slot's
 * content, so the calls that follow reach the new store; values are not carried over from the old
 * one.
 */
#include "platform/prefs/Prefs.h"

#include "platform/core/DataFolder.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/SqlitePreferenceStore.h"

#include <utility>

namespace platform {
namespace {

// The slot is built on first use, so a call made during static initialisation already finds a
// memory store. Returned by reference so that Use can assign to it.
std::shared_ptr<PreferenceStore>& Installed() {
  static std::shared_ptr<PreferenceStore> store = std::make_shared<MemoryPreferenceStore>();
  return store;
}

}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) {
  return Installed()->GetInt(key, defaultValue);
}

void Prefs::SetInt(std::string_view key, int value) {
  Installed()->SetInt(key, value);
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
  return Installed()->GetFloat(key, defaultValue);
}

void Prefs::SetFloat(std::string_view key, float value) {
  Installed()->SetFloat(key, value);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Installed()->GetString(key, defaultValue);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
  Installed()->SetString(key, value);
}

bool Prefs::HasKey(std::string_view key) {
  return Installed()->HasKey(key);
}

void Prefs::DeleteKey(std::string_view key) {
  Installed()->DeleteKey(key);
}

void Prefs::DeleteAll() {
  Installed()->DeleteAll();
}

bool Prefs::Batch(const std::function<void()>& writes) {
  // Kept alive for the call, in case `writes` installs another store.
  const std::shared_ptr<PreferenceStore> store = Installed();
  return store->Batch(writes);
}

void Prefs::Use(std::shared_ptr<PreferenceStore> store) {
  Installed() = store ? std::move(store) : std::make_shared<MemoryPreferenceStore>();
}

// Refers to the slot itself, so it shows another store after Use; copy the pointer to hold on to
// one store.
const std::shared_ptr<PreferenceStore>& Prefs::Store() {
  return Installed();
}

// The new store is opened and loaded before Use releases the previous one.
void Prefs::OpenDefault() {
  Use(std::make_shared<SqlitePreferenceStore>(DataFolder::Path() / "preferences.sqlite"));
}

}  // namespace platform
