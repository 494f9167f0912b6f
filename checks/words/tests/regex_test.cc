// Unit tests of regex.
