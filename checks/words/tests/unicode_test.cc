// Unit tests of unicode.
