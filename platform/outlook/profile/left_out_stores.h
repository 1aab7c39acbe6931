#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Stores of the profile that the stand-in could not open and goes on without, as Outlook goes on
// without a data file it cannot open: only the default store is needed to start.
namespace outlook::profile {

struct LeftOutStore {
    std::filesystem::path path;
    // Why it could not be opened, as its opening said it (UTF-8).
    std::string reason;
};

// What Outlook's box says, in Spanish (UTF-8): which stores were left out, why, and what to do.
std::string leftOutText(const std::vector<LeftOutStore>& stores);

// The box's title.
inline constexpr const char* kLeftOutTitle = "Archivos de datos de Outlook";

// Tells the user which stores were left out. The stand-in has no window of its own; a program
// with one hands it over at start-up, as it hands over the password prompt.
class LeftOutNotice {
public:
    virtual ~LeftOutNotice() = default;
    virtual void tellLeftOut(const std::vector<LeftOutStore>& stores) = 0;
};

// The notice in use; without one, stores are left out without a word.
void setLeftOutNotice(std::shared_ptr<LeftOutNotice> notice);
std::shared_ptr<LeftOutNotice> leftOutNotice();

}  // namespace outlook::profile
