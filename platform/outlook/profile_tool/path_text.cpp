/*
 * Converts names both ways through QFile's file-name encoding, so paths shown and paths chosen
 * follow one rule.
 */
#include "profile_tool/path_text.h"

#include <QFile>

namespace outlook::profile_tool {

QString fromPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray(path.c_str()));
}

std::filesystem::path toPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace outlook::profile_tool
