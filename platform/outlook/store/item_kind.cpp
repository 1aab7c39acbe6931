#include "store/item_kind.h"

#include <array>

namespace outlook::store {

namespace {

// In the order of ItemKind.
constexpr std::array<ItemKindTraits, 14> kTraits = {{
    {43, u"IPM.Note", true},                      // Mail: olMail
    {53, u"IPM.Schedule.Meeting.Request", true},  // Meeting: olMeetingRequest
    {45, u"IPM.Post", true},                      // Post: olPost
    {104, u"IPM.Sharing", true},                  // Sharing: olSharing
    {46, u"REPORT.IPM.Note", false},              // Report: olReport
    {40, u"IPM.Contact", false},                  // Contact: olContact
    {69, u"IPM.DistList", false},                 // DistributionList: olDistributionList
    {26, u"IPM.Appointment", false},              // Appointment: olAppointment
    {48, u"IPM.Task", false},                     // Task: olTask
    {49, u"IPM.TaskRequest", false},              // TaskRequest: olTaskRequest
    {42, u"IPM.Activity", false},                 // Journal: olJournal
    {44, u"IPM.StickyNote", false},               // Note: olNote
    {41, u"IPM.Document", false},                 // Document: olDocument
    {0, u"IPM", false},                           // Other
}};

static_assert(kTraits.size() == static_cast<std::size_t>(ItemKind::Other) + 1);

}  // namespace

const ItemKindTraits& traitsOf(ItemKind kind) {
    return kTraits[static_cast<std::size_t>(kind)];
}

}  // namespace outlook::store
