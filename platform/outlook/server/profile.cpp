#include "server/profile.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "com/dispatch_object.h"
#include "text/code_page.h"

namespace outlook::server {

namespace {

[[noreturn]] void fail(const std::string& description) {
    throw com::DispatchError{com::E_FAIL, text::utf8ToUtf16(description)};
}

std::filesystem::path home() {
    const char* value = std::getenv("HOME");
    return value && *value ? std::filesystem::path(value) : std::filesystem::path("/");
}

}  // namespace

std::filesystem::path profileLocation() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path base =
        config && *config ? std::filesystem::path(config) : home() / ".config";
    return base / "quendral-tavimor" / "profile";
}

std::vector<std::filesystem::path> readProfile(const std::filesystem::path& location) {
    std::ifstream in(location, std::ios::binary);
    if (!in) {
        fail("There is no default Outlook profile: " + location.string() +
             " does not exist or cannot be read. List the stores there, one path per line "
             "(a .pst or .ost file, or a store directory)");
    }
    std::vector<std::filesystem::path> stores;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        line.erase(0, first);
        std::filesystem::path entry;
        if (line == "~" || line.starts_with("~/")) {
            entry = home() / line.substr(line.size() > 1 ? 2 : 1);
        } else {
            entry = std::filesystem::path(line);
        }
        if (entry.is_relative()) entry = location.parent_path() / entry;
        stores.push_back(entry.lexically_normal());
    }
    if (stores.empty()) {
        fail("The default Outlook profile " + location.string() + " lists no store");
    }
    return stores;
}

}  // namespace outlook::server
