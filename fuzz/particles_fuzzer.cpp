// libFuzzer target: arbitrary bytes as a particle property list.
#include "entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzentry::particles(data, size);
    return 0;
}
