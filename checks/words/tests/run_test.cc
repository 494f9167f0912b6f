// Unit tests of run.
