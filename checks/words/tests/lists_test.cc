// Unit tests of lists.
