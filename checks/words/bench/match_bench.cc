// Benchmarks of match.
