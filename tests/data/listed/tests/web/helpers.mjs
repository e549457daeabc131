// Imported by the page test: a module, not a test.
export const answer = 42;
