#pragma once

#include <QComboBox>
#include <string>
#include <string_view>

#include "text/text_list.h"

namespace vcl {

// An editable drop-down list as VCL has it: typed text is never added to the items (Enter
// included), never rewritten to an item's letter case, and filling the list leaves the text
// alone, where Qt would make the first item current.
class ComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit ComboBox(QWidget* parent = nullptr);

    std::string text() const;
    void setText(std::string_view text);

    // Empties the items and the text.
    void clearAll();
    void addItems(const text::TextList& items);
    text::TextList items() const;
};

}  // namespace vcl
