#pragma once
// Memory short, wherever it shows: one line on standard error and code 1, as the DOS program's own "Not enough
// free mem for app!". Besides what main catches, this covers what no catch can: an allocation that fails before
// main (in a library's static set-up), or in a place that must not throw, ends the process through the
// terminate handler set up here before any other static object is made.

// Says so on standard error and returns the code the run ends with.
int say_memory_short();
