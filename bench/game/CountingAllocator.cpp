// Every operator new and delete of the program that links this file, counted. In a file
// of its own, so no caller sees (and inlines) the replacements.
#include "bench/game/CountingAllocator.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Running totals of the requests made through the operators below; no delete lowers them, so the
// cost of a piece of code is the difference between two readings. Constant initialisation makes
// them ready for allocations during other files' static start-up.
std::atomic<long long> g_allocations{0};
std::atomic<long long> g_bytes{0};

// Counts before allocating, so a failed request is counted too. Returns null on failure and leaves
// it to the caller to throw.
void* Allocate(std::size_t size, std::size_t alignment) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  g_bytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
  // malloc(0) may return null, which would look like a failure. The bytes were counted before, so
  // an empty request adds 0.
  if (size == 0) size = 1;
  void* block = nullptr;
  if (alignment <= alignof(std::max_align_t)) {
    block = std::malloc(size);
  } else if (posix_memalign(&block, alignment, size) != 0) {
    // posix_memalign does not promise a null pointer when it fails.
    block = nullptr;
  }
  return block;
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* block = Allocate(size, alignof(std::max_align_t))) return block;
  throw std::bad_alloc();
}
// Forwards instead of calling Allocate itself, so an array counts once.
void* operator new[](std::size_t size) {
  return ::operator new(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  if (void* block = Allocate(size, static_cast<std::size_t>(alignment))) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return ::operator new(size, alignment);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, alignof(std::max_align_t));
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, alignof(std::max_align_t));
}
// free takes blocks from both malloc and posix_memalign, and null, so every form of delete can
// share it.
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
  std::free(block);
}

namespace gamebench {

long long AllocationCount() {
  return g_allocations.load(std::memory_order_relaxed);
}

long long AllocatedBytes() {
  return g_bytes.load(std::memory_order_relaxed);
}

}  // namespace gamebench
