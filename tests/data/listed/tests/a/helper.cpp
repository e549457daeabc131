// A helper of the tests in a: no test of its own, so any name will do.
int helper() { return 1; }
