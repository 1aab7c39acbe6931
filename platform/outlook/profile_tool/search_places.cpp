#include "profile_tool/search_places.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "text/ascii_text.h"

namespace outlook::profile_tool {

namespace {

struct PlacePattern {
    // "$USER" stands for the login name, a leading "~" for the home folder.
    std::string_view root;
    int depth;
};

// Outlook keeps an .ost per account, and older versions their .pst files, in
// Users/NAME/AppData/Local/Microsoft/Outlook; the .pst files of POP accounts and archives are in
// Users/NAME/Documents/Outlook Files. A disk seldom holds them deeper than a few folders of the
// user's own above Users, as a backup does.
constexpr PlacePattern kPlaces[] = {
    // Disks plugged in or opened in the file manager: udisks2 mounts them here on Debian and
    // Ubuntu...
    {"/media/$USER/*", 5},
    // ...and here on Fedora, Arch and openSUSE.
    {"/run/media/$USER/*", 5},
    // Disks mounted by hand or from /etc/fstab; under WSL, Windows' own drives (/mnt/c).
    {"/mnt/*", 5},
    // The home folder, where a copy of the old Windows home folder or a backup is put, and
    // Wine's drive_c.
    {"~", 4},
};

// The folders of Windows and Outlook on the way to the data files, in English and as Spanish
// versions of Windows XP and Outlook name them on the disk; Windows XP kept the .pst files in
// Documents and Settings/NAME/Local Settings/Application Data/Microsoft/Outlook.
constexpr std::string_view kWindowsLayoutFolders[] = {
    "Users",
    "Documents and Settings",
    "AppData",
    "Local",
    "Roaming",
    "Microsoft",
    "Outlook",
    "Documents",
    "My Documents",
    "Mis documentos",
    "Outlook Files",
    "Archivos de Outlook",
    "Local Settings",
    "Configuración local",
    "Application Data",
    "Datos de programa",
};

std::string userName() {
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_name) {
        return entry->pw_name;
    }
    const char* name = std::getenv("USER");
    return name ? name : "";
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : "/";
}

std::string expanded(std::string_view pattern) {
    std::string root(pattern);
    if (root.starts_with("~")) root.replace(0, 1, homeFolder());
    if (const auto at = root.find("$USER"); at != std::string::npos) {
        root.replace(at, 5, userName());
    }
    return root;
}

}  // namespace

std::vector<SearchPlace> placesToSearch() {
    std::vector<SearchPlace> places;
    for (const PlacePattern& place : kPlaces) {
        places.push_back({std::filesystem::path(expanded(place.root)), place.depth});
    }
    return places;
}

bool isWindowsLayoutFolder(std::string_view name) {
    for (const std::string_view folder : kWindowsLayoutFolders) {
        if (text::equalsIgnoringCase(folder, name)) return true;
    }
    return false;
}

}  // namespace outlook::profile_tool
