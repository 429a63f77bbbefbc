// libFuzzer target: arbitrary bytes as the embedded picture of a particle property list.
#include "entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzentry::particleTexture(data, size);
    return 0;
}
