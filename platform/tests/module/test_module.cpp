// A tiny loadable module for the loader's tests.
extern "C" __attribute__((visibility("default"))) int TestModuleAnswer() { return 42; }
