#pragma once

struct rusage;

// What this process has used so far, as the kernel counts it, for the benchmarks' reports.
namespace bench {

// User and system processor time, in seconds.
double processorSeconds();

// The resident set now (VmRSS) and its peak (VmHWM), in MiB.
double residentMiB();
double peakResidentMiB();

// Lowers the peak to the resident set now, so that the next peakResidentMiB() is the peak of
// what runs in between. False when the kernel refused.
bool resetPeakResident();

// The same figures of a child that has been waited for, from the usage the wait reported: its
// own and that of the children it waited for in turn.
double processorSeconds(const rusage& usage);
double peakResidentMiB(const rusage& usage);

}  // namespace bench
