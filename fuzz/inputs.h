#pragma once

#include <stdexcept>
#include <string_view>

// Untrusted bytes handed to each reader of the program the way the program itself hands them
// over. The fuzz targets call these, and the kept inputs of past faults are fed to them again
// by the tests. The failures a reader is meant to report (a damaged store, a missing profile) are
// caught here; anything else that escapes is a fault.
namespace fuzzing {

// A reader answered, but with a result its own contract rules out (text that is not UTF-8 where
// UTF-8 is promised, a card that no longer reads as one card).
class WrongResult : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The cards of a .vcf file, each read as the store directory reads it.
void readVcardFile(std::string_view bytes);
// An .eml file or a Maildir message.
void readMailFile(std::string_view bytes);
// An Outlook item file (.msg): the whole item, and its message class alone.
void readItemFile(std::string_view bytes);
void readHtml(std::string_view bytes);
void readRtf(std::string_view bytes);
// The first byte picks one of the text conversions, the second a code page; for conversions that
// take a charset name, it runs up to the first line break.
void decodeCodePage(std::string_view bytes);
// The bytes as a .pst file named by a profile, read through automation by member name: every
// folder, and every item with the members the contact export and the e-mail search read.
void readPstFile(std::string_view bytes);
// The bytes as the profile file.
void readProfileFile(std::string_view bytes);
// The bytes as a winmail.dat stream: its correlation key, subject, sender and body.
void readTnefStream(std::string_view bytes);

}  // namespace fuzzing
