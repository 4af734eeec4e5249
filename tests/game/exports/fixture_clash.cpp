// A library whose own definition the fixture program's weak stand-in would
// replace.
int FixtureLibraryFunction() { return 1; }
