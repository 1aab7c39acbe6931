#pragma once

// What this process has used so far, as the kernel counts it, for the benchmarks' reports.
namespace bench {

// User and system processor time, in seconds.
double processorSeconds();
// The same for the children this process has waited for, all of them together.
double childrenProcessorSeconds();

// The resident set now (VmRSS) and its peak (VmHWM), in MiB.
double residentMiB();
double peakResidentMiB();

// Lowers the peak to the resident set now, so that the next peakResidentMiB() is the peak of
// what runs in between. False when the kernel refused.
bool resetPeakResident();

}  // namespace bench
