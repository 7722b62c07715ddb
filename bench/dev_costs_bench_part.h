#pragma once
// The statistics half of the device administration benchmark, run on the
// fleet already in the model (every vehicle offline).
namespace dev_costs_bench {

// Prints the times and the ratio; 0 when both walks gave the same rows.
int Run(int vehicleCount);

} // namespace dev_costs_bench
