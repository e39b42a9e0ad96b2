#pragma once
// Counts of the heap allocations made so far by a program that links
// CountingAllocator.cpp, which replaces the global operator new and delete.

namespace gamebench {

/// Calls of any operator new since the program started.
long long AllocationCount();
/// Bytes asked for by those calls.
long long AllocatedBytes();

}  // namespace gamebench
