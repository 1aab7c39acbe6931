#pragma once

#include <QString>
#include <filesystem>

// File names between the file system's bytes and the text the tool shows, as Qt's own file
// dialogs decode them.
namespace outlook::profile_tool {

QString fromPath(const std::filesystem::path& path);
std::filesystem::path toPath(const QString& path);

}  // namespace outlook::profile_tool
