// Unit tests of go scanner.
