#include "support/alloc_fault.hpp"

#include <cstdlib>
#include <new>

namespace kq73::test {

namespace {
std::size_t armedAt = 0;  // the allocation that fails, counted from arming; 0: none
std::size_t seen = 0;
bool hit = false;
}  // namespace

void ArmAllocationFault(std::size_t at) {
  armedAt = at;
  seen = 0;
  hit = false;
}

bool AllocationFaultHit() { return hit; }

namespace {
void* Allocate(std::size_t size) {
  if (armedAt != 0 && ++seen == armedAt) {
    hit = true;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

}  // namespace kq73::test

void* operator new(std::size_t size) { return kq73::test::Allocate(size); }
void* operator new[](std::size_t size) { return kq73::test::Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
