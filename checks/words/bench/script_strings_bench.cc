// Benchmarks of script strings.
