// A module the stand-in image library opens when initialised and closes at its shutdown, as
// the real one does with its coders.
extern "C" {
__attribute__((visibility("default"))) int ZVFakeModuleValue = 1;
}
