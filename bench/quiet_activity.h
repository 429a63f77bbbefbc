#pragma once
// A host activity for the benchmarks that boot the whole game: no host methods, no stored
// settings, English, and no URL ever opened.
#include <string>

#include "platform/host/host_bridge.h"

namespace bench {

class QuietActivity final : public host::HostActivity {
public:
    StaticMethod findStaticMethod(const std::string&, const std::string&, const std::string&) override {
        return [] {};
    }
    void openUrl(const std::string&) override {}
    std::string storedSetting(const std::string&) const override { return ""; }
    std::string deviceLanguage() const override { return "en"; }
};

}  // namespace bench
