// alloc_counter.h - counting replacements of the global operator new and delete.
//
// For the allocation tests, each its own executable: include this header in
// exactly one source file of that executable. While `g_counting` is set,
// every operator new adds one to `g_allocs`; ALLOC_TRAP=1 in the environment
// traps at the first counted allocation, so a debugger shows the caller.
#pragma once
#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocs{0};

void CountAllocation() {
  if (!g_counting.load(std::memory_order_relaxed)) return;
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  static const bool trap = std::getenv("ALLOC_TRAP") != nullptr;
  if (trap) __builtin_trap();
}
}  // namespace

void* operator new(std::size_t n) {
  CountAllocation();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  CountAllocation();
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
// The replacements above allocate with malloc, so free is the matching
// release; GCC cannot see that once a delete is inlined into a caller of new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
