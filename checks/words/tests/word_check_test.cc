// Unit tests of word check.
