// Cost of one preference write (each a committed transaction), of a purchase (payment and
// level in one batch) and of one read, on a file store in a temporary folder.
#include "platform/prefs/SqlitePreferenceStore.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace platform {
namespace {

/// A file store in a fresh temporary folder, removed with the folder afterwards.
class TempStore {
 public:
  TempStore() {
    std::random_device random;
    _folder = std::filesystem::temp_directory_path() / ("prefs-bench-" + std::to_string(random()));
    _store = std::make_unique<SqlitePreferenceStore>(_folder / "preferences.sqlite");
  }
  ~TempStore() {
    _store.reset();
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
  }
  SqlitePreferenceStore& operator*() { return *_store; }

 private:
  std::filesystem::path _folder;
  std::unique_ptr<SqlitePreferenceStore> _store;
};

// A handful of keys, like a game saving its level, money and rank levels.
const std::string kKeys[] = {"game_level",         "main_money",          "first_session",
                             "performance_tier",   "3f2a9c1e-rank_level", "LastLoadedLevelIndex",
                             "LastLoadedLevelWon", "b71d04aa-rank_level"};
constexpr int kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);

void BM_SetInt(benchmark::State& state) {
  TempStore store;
  int value = 0;
  for (auto _ : state) {
    (*store).SetInt(kKeys[value % kKeyCount], value);
    ++value;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetInt);

void BM_SetFloat(benchmark::State& state) {
  TempStore store;
  int step = 0;
  for (auto _ : state) {
    (*store).SetFloat(kKeys[step % kKeyCount], static_cast<float>(step) * 0.5f);
    ++step;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetFloat);

void BM_PurchaseBatch(benchmark::State& state) {
  TempStore store;
  int level = 0;
  for (auto _ : state) {
    (*store).Batch([&] {
      (*store).SetFloat("main_money", static_cast<float>(level) * 0.5f);
      (*store).SetInt("upgrade_income_level", ++level);
    });
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PurchaseBatch);

void BM_GetInt(benchmark::State& state) {
  TempStore store;
  for (int i = 0; i < kKeyCount; ++i) (*store).SetInt(kKeys[i], i);
  int step = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize((*store).GetInt(kKeys[step % kKeyCount], -1));
    ++step;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetInt);

void BM_GetFloat(benchmark::State& state) {
  TempStore store;
  for (int i = 0; i < kKeyCount; ++i) (*store).SetFloat(kKeys[i], static_cast<float>(i));
  int step = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize((*store).GetFloat(kKeys[step % kKeyCount], -1));
    ++step;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetFloat);

}  // namespace
}  // namespace platform

BENCHMARK_MAIN();
