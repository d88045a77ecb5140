// A failing allocation hook for tests: the program's operator new counts allocations while a
// fault is armed and throws std::bad_alloc at the chosen one. Link alloc_fault.cpp into the
// test program (it replaces the global operator new and delete).
#pragma once

#include <cstddef>

namespace kq73::test {

// Makes the at-th allocation from now on (1-based) fail; 0 disarms.
void ArmAllocationFault(std::size_t at);
// True when the armed fault has been thrown since it was armed.
bool AllocationFaultHit();

// Arms a fault for the lifetime of the object and disarms it on leaving.
class AllocationFault {
 public:
  explicit AllocationFault(std::size_t at) { ArmAllocationFault(at); }
  ~AllocationFault() { ArmAllocationFault(0); }
  AllocationFault(const AllocationFault&) = delete;
  AllocationFault& operator=(const AllocationFault&) = delete;
};

}  // namespace kq73::test
