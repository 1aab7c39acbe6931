#pragma once

struct rusage;

// What this process has used so far, as the kernel counts it, for the benchmarks' reports, with
// what its running children used (the stand-in's mail reader processes): a child's time is
// counted in clock ticks, and only while it runs.
namespace bench {

// User and system processor time, in seconds.
double processorSeconds();

// The resident set now (VmRSS) and its peak (VmHWM), in MiB, each with the running children's
// proportional share of memory now (Pss), which for the reader processes stays about the same.
double residentMiB();
double peakResidentMiB();

// Lowers this process's peak to its resident set now, so that the next peakResidentMiB() is the
// peak of what runs in between. False when the kernel refused.
bool resetPeakResident();

// The same figures of a child that has been waited for, from the usage the wait reported: its
// own and that of the children it waited for in turn.
double processorSeconds(const rusage& usage);
double peakResidentMiB(const rusage& usage);

}  // namespace bench
