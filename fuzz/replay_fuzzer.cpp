// libFuzzer target: arbitrary bytes as a replay script, parsed and played out.
#include "entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzentry::replay(data, size);
    return 0;
}
