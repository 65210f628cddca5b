#pragma once

namespace LocalService {

/// Sets the allocator up as the service runs it: blocks freed while work goes on stay in the heap for the next
/// request or task, and what a burst left there goes back to the system once the process has gone quiet. Both the
/// service's `main` and the benchmarks' call it first, before other threads start, so that the benchmarks measure
/// what the service costs.
void setUpAllocator();

} // namespace LocalService
