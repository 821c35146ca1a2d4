// A library that the sample module needs; it lies beside the module only.
extern "C" int SampleHelperTwice(int n) { return 2 * n; }
