// Unit tests of line check.
