// Benchmarks of go strings.
