// Unit tests of script strings.
