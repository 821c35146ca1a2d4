// A module that carries nothing but its resources.
extern "C" int TolvarEmptyModule() { return 0; }
