#include "platform/settings/DeploymentSettings.h"

#include <fstream>

namespace platform {

namespace {
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}
bool toInt(const std::string& v, int64_t& out) {
    try {
        size_t used = 0;
        const long long n = std::stoll(v, &used);
        if (used != v.size() || n < 0) return false;
        out = n;
        return true;
    } catch (...) {
        return false;
    }
}
bool toBool(const std::string& v, bool& out) {
    if (v == "true" || v == "1") out = true;
    else if (v == "false" || v == "0") out = false;
    else return false;
    return true;
}
} // namespace

bool DeploymentSettings::set(const std::string& name, const std::string& value) {
    if (name == "MainDomain") mainDomain = value;
    else if (name == "SecondInternetCheck") secondInternetCheck = value;
    else if (name == "ServerPath") serverPath = value;
    else if (name == "AppAddress") appAddress = value;
    else if (name == "Admob") admob = value;
    else if (name == "InterstitialAdmob") interstitialAdmob = value;
    else if (name == "key") key = value;
    else if (name == "ChildDirected") return toBool(value, childDirected);
    else if (name == "KeepPicture") return toBool(value, keepPicture);
    else if (name == "ConnectTimeoutMs") return toInt(value, connectTimeoutMs);
    else if (name == "TotalTimeoutMs") return toInt(value, totalTimeoutMs);
    else if (name == "BodyCapBytes") return toInt(value, bodyCapBytes);
    else return testAds.set(name, value);
    return true;
}

bool DeploymentSettings::loadIni(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[') continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        set(trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
    }
    return true;
}

} // namespace platform
