#pragma once

#include <string_view>

#include "store/store.h"

namespace outlook::directory {

// The item in the text of one vCard (BEGIN:VCARD to END:VCARD):
// - a card of KIND:group (4.0) or X-ADDRESSBOOKSERVER-KIND:group (Apple) is a distribution list
//   whose subject is FN; every other card is a contact;
// - fullName and subject: FN, or when a card has none, the parts of N in reading order;
// - email1Address: the first EMAIL (a "mailto:" in front dropped);
// - mobileTelephoneNumber: the first TEL of type CELL;
// - businessTelephoneNumber, homeTelephoneNumber: the first TEL of type WORK, HOME that is not
//   also FAX, PAGER or CELL (a "tel:" in front dropped);
// - personalHomePage: the first URL of type HOME, else the first URL without a type;
// - body: NOTE, line breaks as "\r\n";
// - size: the byte length of the card's text.
// Absent properties leave their fields empty.
store::ItemRecord readCardRecord(std::string_view card);

}  // namespace outlook::directory
