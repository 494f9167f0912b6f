// Unit tests of fs.
