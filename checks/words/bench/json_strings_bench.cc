// Benchmarks of json strings.
