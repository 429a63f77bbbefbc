// Every saved crasher (and every seed) goes through the same entry its fuzz target uses; a
// crash or a sanitizer report here is the old bug back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "capped.h"
#include "entries.h"

namespace {

namespace fs = std::filesystem;
using Entry = void (*)(const uint8_t*, size_t);

struct Target { const char* name; Entry entry; };
void PrintTo(const Target& c, std::ostream* os) { *os << c.name; }

class FuzzRegressions : public ::testing::TestWithParam<Target> {};

std::vector<fs::path> inputs(const std::string& target) {
    std::vector<fs::path> files;
    for (const char* kind : {"regressions", "corpus"}) {
        fs::path dir = fs::path(LH_FUZZ_DIR) / kind / target;
        if (!fs::is_directory(dir)) continue;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file() && e.path().extension() != ".md") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST_P(FuzzRegressions, EverySavedInputRunsThrough) {
    auto files = inputs(GetParam().name);
    ASSERT_FALSE(files.empty()) << "no inputs for " << GetParam().name;
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.string());
        std::ifstream in(f, std::ios::binary);
        ASSERT_TRUE(in) << "cannot read " << f;
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Under the fuzzer's cap: an input that once ran out of memory fails here in seconds.
        auto r = faults::runCappedChild(1024, 60, [&] {
            GetParam().entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            return 0;
        });
        EXPECT_TRUE(r.clean() && r.code == 0) << "memory " << r.overMemory << ", time " << r.overTime << ", status "
                                              << r.code << "\n" << r.output.substr(0, 4000);
    }
}

INSTANTIATE_TEST_SUITE_P(Parsers, FuzzRegressions,
                         ::testing::Values(Target{"particles", fuzzentry::particles},
                                           Target{"particles_texture", fuzzentry::particleTexture},
                                           Target{"replay", fuzzentry::replay}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
