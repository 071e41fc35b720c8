#pragma once

namespace velmora {

// Hands the heap's free pages back to the system. A program that runs all
// day frees memory between long-lived blocks, which the allocator keeps
// otherwise; the resident size then grows though nothing is in use. Does
// nothing where the allocator offers no such call.
void returnFreeHeapMemory();

}  // namespace velmora
