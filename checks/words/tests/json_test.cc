// Unit tests of json.
