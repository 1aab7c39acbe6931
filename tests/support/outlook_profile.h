#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.h"

namespace testing_support {

// The default Outlook profile of a test: the stand-in server registered and a profile file in a
// temporary folder, found through XDG_CONFIG_HOME as the stand-in looks for it. Store
// directories are written as real files beside it. Texts are UTF-8.
class OutlookProfile {
public:
    OutlookProfile();
    ~OutlookProfile();
    OutlookProfile(const OutlookProfile&) = delete;
    OutlookProfile& operator=(const OutlookProfile&) = delete;

    // Lists these stores in the profile, the first being the default one.
    void useStores(const std::vector<std::filesystem::path>& stores) const;
    // A store directory below the temporary folder; `folders` are paths inside it.
    std::filesystem::path makeStore(const std::string& name,
                                    const std::vector<std::string>& folders = {}) const;
    std::filesystem::path write(const std::filesystem::path& relative,
                                std::string_view bytes) const;

    // Outlook not installed: the class of "Outlook.Application" unregistered until the
    // object goes (or until installOutlook()).
    void removeOutlook();
    void installOutlook();

    const TempDir& dir() const { return m_dir; }

private:
    TempDir m_dir;
    std::string m_previousConfig;
    bool m_hadConfig = false;
};

// A vCard 3.0 contact with the fields given (empty ones left out).
struct Contact {
    std::string fullName;
    std::string email;
    std::string mobile;
    std::string business;
    std::string home;
    std::string homePage;
};
std::string vcard(const Contact& contact);
// A contact with a name and nothing else.
std::string vcard(std::string_view fullName);
std::string distributionList(std::string_view name);

// An e-mail with a plain UTF-8 body, saved as it would be on disk.
std::string eml(std::string_view from, std::string_view subject, std::string_view body);

// UTF-8 to the program's Windows-1252 text.
std::string cp1252(std::string_view utf8);

}  // namespace testing_support
