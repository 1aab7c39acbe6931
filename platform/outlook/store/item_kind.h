#pragma once

#include <cstdint>
#include <string_view>

#include "store/store.h"

// What Outlook's object model says of each kind of item, in one place: the object's class (an
// OlObjectClass value), its usual message class, and whether it has SenderName. MailItem,
// MeetingItem, PostItem and SharingItem have one; ReportItem, AppointmentItem, ContactItem,
// DistListItem, TaskItem, TaskRequestItem, JournalItem, NoteItem and DocumentItem have none, so
// asking one of those for its sender fails as it does in Outlook.
namespace outlook::store {

struct ItemKindTraits {
    std::int32_t objectClass;
    std::u16string_view messageClass;
    bool hasSender;
};

const ItemKindTraits& traitsOf(ItemKind kind);

}  // namespace outlook::store
