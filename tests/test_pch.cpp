// The program that builds the precompiled header the test programs share; it
// is never run as a test.
int main() { return 0; }
