// The desktop stand-in for the phone's host activity: it has the activity class's five static
// methods (each just logs its name, there are no adverts here), logs open-URL texts, and
// answers the stored settings and the device language.
#pragma once
#include <map>
#include <string>

#include "platform/host/host_bridge.h"

namespace hostcommon {

class StandInActivity final : public host::HostActivity {
public:
    StandInActivity(std::map<std::string, std::string> settings, std::string language);
    StaticMethod findStaticMethod(const std::string& classPath, const std::string& name,
                                  const std::string& signature) override;
    void openUrl(const std::string& text) override;
    std::string storedSetting(const std::string& key) const override;
    std::string deviceLanguage() const override { return language_; }

private:
    std::map<std::string, std::string> settings_;
    std::string language_;
};

}  // namespace hostcommon
