// Unit tests of go strings.
