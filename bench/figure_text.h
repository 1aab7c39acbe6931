#pragma once

#include <string>

// How the benchmarks write a figure for the reader of their report.
namespace bench {

// Rounded to a whole number, thousands grouped with commas: 1,234,567.
std::string grouped(double value);

// Whether a target was met, as the target lines say it.
const char* verdict(bool met);

// The machine's load over the last minute, for judging how much other work shared it.
std::string loadAverage();

}  // namespace bench
