// Behaviour every preference store must share, run against each kind of store.
#include "platform/core/Log.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

using namespace std::string_literals;

struct MemoryStoreKind {
  std::unique_ptr<PreferenceStore> Make() { return std::make_unique<MemoryPreferenceStore>(); }
};

// The folder belongs to the kind, so the kind has to outlive the store whose database file lies in
// it.
struct SqliteStoreKind {
  testutil::TempFolder folder;
  std::unique_ptr<PreferenceStore> Make() {
    return std::make_unique<SqlitePreferenceStore>(folder / "preferences.sqlite");
  }
};

// Kind must be default constructible and offer Make(). The order of the members matters: the log
// is there before the store opens and so catches errors from opening, and the store, declared
// last, is destroyed before the kind that owns its folder.
template <typename Kind>
class PreferenceStoreContract : public ::testing::Test {
 protected:
  // Adds a condition to every test of the suite: no operation it performs may log an error. This
  // runs while the store is still open, so closing it is not covered.
  void TearDown() override { EXPECT_EQ(log.Count(LogLevel::Error), 0u); }

  CaptureLog log;
  Kind kind;
  std::unique_ptr<PreferenceStore> instance = kind.Make();
};

using StoreKinds = ::testing::Types<MemoryStoreKind, SqliteStoreKind>;
// Each TYPED_TEST below runs once for each kind in the list; another store joins the contract by
// adding its kind there.
TYPED_TEST_SUITE(PreferenceStoreContract, StoreKinds);

TYPED_TEST(PreferenceStoreContract, ReadsBackEachTypeAndDefaultsWhenAbsent) {
  // The fixture is a template that depends on the tested type, so its members are reachable only
  // through this->.
  PreferenceStore& store = *this->instance;
  EXPECT_EQ(store.GetInt("game_level", 7), 7);
  EXPECT_EQ(store.GetFloat("main_money", 2.5f), 2.5f);
  EXPECT_EQ(store.GetString("name", "none"), "none");
  EXPECT_FALSE(store.HasKey("game_level"));

  store.SetInt("game_level", 3);
  store.SetFloat("main_money", 125.75f);
  store.SetString("name", "rope");
  store.SetString("empty", "");
  EXPECT_EQ(store.GetInt("game_level", 0), 3);
  EXPECT_EQ(store.GetFloat("main_money", 0), 125.75f);
  EXPECT_EQ(store.GetString("name", ""), "rope");
  // A stored empty string is a value of its own, so the default must not take its place.
  EXPECT_EQ(store.GetString("empty", "default"), "");
  EXPECT_TRUE(store.HasKey("empty"));

  store.SetInt("game_level", 4);
  EXPECT_EQ(store.GetInt("game_level", 0), 4);
}

// Values are not converted between types: the text "12" does not read as the integer 12, nor the
// integer 5 as 5.0. A mismatch behaves like an absent key and yields the caller's default.
TYPED_TEST(PreferenceStoreContract, ReadingAnotherTypeReturnsTheDefault) {
  PreferenceStore& store = *this->instance;
  store.SetInt("int", 5);
  store.SetFloat("float", 1.5f);
  store.SetString("text", "12");
  EXPECT_EQ(store.GetFloat("int", -1), -1);
  EXPECT_EQ(store.GetString("int", "d"), "d");
  EXPECT_EQ(store.GetInt("float", -1), -1);
  EXPECT_EQ(store.GetString("float", "d"), "d");
  EXPECT_EQ(store.GetInt("text", -1), -1);
  EXPECT_EQ(store.GetFloat("text", -1), -1);

  // Setting another type replaces the value and its type.
  store.SetFloat("int", 0.25f);
  EXPECT_EQ(store.GetInt("int", -1), -1);
  EXPECT_EQ(store.GetFloat("int", -1), 0.25f);
}

TYPED_TEST(PreferenceStoreContract, NumbersRoundTripBitForBit) {
  PreferenceStore& store = *this->instance;
  // Bits are compared instead of floats because 0.0f == -0.0f holds and a NaN is unequal even to
  // itself, so a plain comparison would miss a lost sign and reject an intact NaN.
  const std::vector<std::uint32_t> floatBits = {
      std::bit_cast<std::uint32_t>(0.0f),
      std::bit_cast<std::uint32_t>(-0.0f),
      std::bit_cast<std::uint32_t>(0.1f),
      std::bit_cast<std::uint32_t>(std::numeric_limits<float>::denorm_min()),
      std::bit_cast<std::uint32_t>(std::numeric_limits<float>::max()),
      std::bit_cast<std::uint32_t>(-std::numeric_limits<float>::infinity()),
      0x7fc12345u,  // quiet NaN with a payload
      0xffc00001u,  // negative NaN
  };
  for (std::uint32_t bits : floatBits) {
    store.SetFloat("f", std::bit_cast<float>(bits));
    // The default 1.0f is not among the tested values, so a value that was not stored cannot pass
    // by chance.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat("f", 1.0f)), bits) << std::hex << bits;
  }
  for (int value : {std::numeric_limits<int>::min(), -1, 0, std::numeric_limits<int>::max()}) {
    store.SetInt("i", value);
    EXPECT_EQ(store.GetInt("i", 42), value);
  }
}

TYPED_TEST(PreferenceStoreContract, KeysAndValuesAreAnyText) {
  PreferenceStore& store = *this->instance;
  // The two keys starting with "nul" differ only after the zero byte, so a store that cuts keys
  // there would merge them. Their s suffix makes std::string literals that keep the full length.
  const std::vector<std::string> keys = {
      "",
      "'",
      "\"",
      "it's \"quoted\"",
      "x' OR '1'='1",
      "'); DROP TABLE preferences; --",
      "%_*?[]",
      "ключ ✓ 鍵",
      "nul\0inside"s,
      "nul\0other"s,
      std::string(10000, 'k'),
  };
  EXPECT_FALSE(store.HasKey("x' OR '1'='1"));
  // All keys are written before the first is read, and each value contains its own key, so two
  // keys that collide show up as a wrong value.
  for (std::size_t i = 0; i < keys.size(); ++i) store.SetString(keys[i], keys[i] + "=value");
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(store.GetString(keys[i], "absent"), keys[i] + "=value") << "key #" << i;
  }

  store.DeleteKey("'); DROP TABLE preferences; --");
  // As a piece of SQL this key would match every row. The checks below show that it removes its
  // own entry and leaves the others.
  store.DeleteKey("x' OR '1'='1");
  EXPECT_FALSE(store.HasKey("x' OR '1'='1"));
  EXPECT_TRUE(store.HasKey("'"));
  EXPECT_EQ(store.GetString("nul\0other"s, ""), "nul\0other=value"s);
}

TYPED_TEST(PreferenceStoreContract, DeleteKeyAndDeleteAll) {
  PreferenceStore& store = *this->instance;
  store.SetInt("a", 1);
  store.SetFloat("b", 2);
  store.SetString("c", "3");
  store.DeleteKey("b");
  // Deleting a key that does not exist does nothing, and TearDown makes sure it logs no error
  // either.
  store.DeleteKey("never-set");
  EXPECT_TRUE(store.HasKey("a"));
  EXPECT_FALSE(store.HasKey("b"));
  EXPECT_EQ(store.GetFloat("b", -1), -1);

  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_FALSE(store.HasKey("c"));
  store.SetInt("a", 9);
  EXPECT_EQ(store.GetInt("a", 0), 9);
}

TYPED_TEST(PreferenceStoreContract, ABatchIsSeenInsideAndKeptAfter) {
  PreferenceStore& store = *this->instance;
  store.SetFloat("main_money", 10);
  const bool committed = store.Batch([&] {
    // Takes 10 from 10. The result 0 differs from the default -1 used below, so a missing key
    // cannot be mistaken for it.
    store.SetFloat("main_money", store.GetFloat("main_money", 0) - 10);
    EXPECT_EQ(store.GetFloat("main_money", -1), 0) << "reads inside see the new value";
    // A batch may be opened inside another; its write has to be there once the outer one is done.
    store.Batch([&] { store.SetInt("speed_level", 1); });
    // Deleting an absent key must not make the batch count as failed.
    store.DeleteKey("absent");
  });
  EXPECT_TRUE(committed);
  EXPECT_EQ(store.GetFloat("main_money", -1), 0);
  EXPECT_EQ(store.GetInt("speed_level", 0), 1);
}

}  // namespace
}  // namespace platform
