// The editable drop-down list with VCL's manners.
#include "vcl/combo_box.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

namespace {

// The tests give a combo box items and a text, then compare both, so a change to one that leaks
// into the other shows up. Lists and texts go in and out as Windows-1252 bytes; the last test also
// reads the Unicode that Qt holds. The list is deliberately out of alphabetical order, so sorting
// would fail the comparisons too.
text::TextList folders() {
    text::TextList list;
    for (const char* name : {"Carpetas personales", "Contactos", "Inbox", "Bandeja de salida"}) {
        list.add(name);
    }
    return list;
}

}  // namespace

TEST(ComboBox, filling_the_list_keeps_the_text_as_it_was) {
    // Empty, equal to an item and unlike any item: Qt makes the first item current when an empty
    // combo box is filled, which would overwrite the text.
    for (const char* text : {"", "Carpetas personales", "otra"}) {
        SCOPED_TRACE(text);
        vcl::ComboBox combo;
        combo.setText(text);
        combo.addItems(folders());
        EXPECT_EQ(combo.text(), text);
        EXPECT_EQ(combo.items(), folders());
    }
}

TEST(ComboBox, enter_adds_nothing_and_keeps_the_typed_letter_case) {
    vcl::ComboBox combo;
    combo.addItems(folders());
    // "inbox" differs from the item "Inbox" only in case, so completion that swaps in the item's
    // spelling would fail here.
    for (const char* typed : {"Nueva carpeta", "inbox"}) {
        SCOPED_TRACE(typed);
        combo.lineEdit()->clear();
        QTest::keyClicks(combo.lineEdit(), QString::fromUtf8(typed));
        QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
        EXPECT_EQ(combo.text(), typed);
        EXPECT_EQ(combo.items(), folders());
    }
}

TEST(ComboBox, clear_all_empties_items_and_text) {
    vcl::ComboBox combo;
    combo.addItems(folders());
    combo.setText("Contactos");
    combo.clearAll();
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.text(), "");
}

TEST(ComboBox, texts_are_windows_1252) {
    vcl::ComboBox combo;
    text::TextList items;
    items.add("Buz\xf3n");
    combo.addItems(items);
    // Split after the escape, since a hex escape takes in every hex digit that follows and would
    // swallow the "a".
    combo.setText(
        "Espa\xf1"
        "a");
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Buzón"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("España"));
    EXPECT_EQ(combo.items(), items);
    EXPECT_EQ(combo.text(),
              "Espa\xf1"
              "a");
}
