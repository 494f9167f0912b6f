// Unit tests of quote.
