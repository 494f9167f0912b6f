// Unit tests of json strings.
