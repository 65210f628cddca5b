#pragma once

/// Sets the allocator up as the programs run it: blocks freed while work goes on stay for the next request, task or
/// edit, and what a burst left goes back to the system once the process has gone quiet. The service's, the app's and
/// the benchmarks' `main` call it first, before other threads start, so that the benchmarks measure what the
/// programs cost.
void setUpAllocator();
