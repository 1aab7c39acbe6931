#pragma once

#include <string_view>

namespace vcl {

enum class MessageKind { Error, Warning, Information };

// VCL's message box: modal, centred on the screen, with the icon of its kind and one "OK" button
// that answers both Enter and Esc. Its captions are English ("Error", "Warning", "Information")
// as VCL has them, while the texts are the program's own. The text is Windows-1252; a CR, LF or
// CR LF in it starts a new line.
class MessageBox {
public:
    static void show(MessageKind kind, std::string_view text);
    // With a caption other than the kind's, as the application's error box has.
    static void show(MessageKind kind, std::string_view text, std::string_view caption);
};

}  // namespace vcl
