// Unit tests of path.
