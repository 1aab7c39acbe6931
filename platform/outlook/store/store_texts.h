#pragma once

#include <string>
#include <string_view>

// Descriptions that both store backends give in the same words. Like every description of the
// stand-in they are Spanish, the language of the window that shows them, and end without a full
// stop: the client adds one.
namespace outlook::store {

// Beside the system's error numbers: a path that names a FIFO, a device or a socket where a
// file is read.
inline constexpr int kNotARegularFile = -1;

// What a system error number (or kNotARegularFile) means, in Spanish, for a file or folder that
// could not be opened or read. The one place where a system failure is put into words.
std::string systemErrorText(int error);

// GetDefaultFolder's answer for a default store without a contacts folder. Discovery asks last,
// once the folder lists are filled, so the description can say that they are.
std::string noContactsFolderText(std::string_view storeName, std::string_view where);

// The profile tool's name, for descriptions that tell the user where to mend the profile.
inline constexpr std::string_view kProfileToolName = "Perfil de Quendral Tavimor";

// What is wrong with a line of the profile, followed by where to correct it.
std::string profileToMendText(std::string_view whatIsWrong);
// The description without that ending, for a text that says where to correct it once for all.
std::string_view withoutProfileToMend(std::string_view description);

}  // namespace outlook::store
