#pragma once

#include <QString>
#include <string>
#include <string_view>

// The system's text is Windows-1252 in std::string; Qt's is UTF-16. They meet here and nowhere
// else in the window's code.
namespace vcl {

QString toQString(std::string_view windows1252);
// Characters that Windows-1252 lacks become '?', as the system's default character.
std::string toText(const QString& text);

}  // namespace vcl
