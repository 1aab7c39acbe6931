#include "mapi/message_class.h"

#include <array>

#include "text/ascii_text.h"

namespace outlook::mapi {

namespace {

// The class itself or one of its subclasses ("IPM.Note" or "IPM.Note.…").
bool isClassOrSubclass(std::string_view messageClass, std::string_view base) {
    if (messageClass.size() < base.size()) return false;
    if (!text::equalsIgnoringCase(messageClass.substr(0, base.size()), base)) return false;
    return messageClass.size() == base.size() || messageClass[base.size()] == '.';
}

// Whether the class starts with that prefix, which names only subclasses ("REPORT." reports
// on any class; meeting items exist only as "IPM.Schedule.Meeting.…").
bool isUnder(std::string_view messageClass, std::string_view prefix) {
    return messageClass.size() > prefix.size() &&
           text::equalsIgnoringCase(messageClass.substr(0, prefix.size()), prefix);
}

struct ClassKind {
    std::string_view base;
    store::ItemKind kind;
};

// Outlook's item object for each message class, as its object model's reference lists them.
// IPM.TaskRequest's answers are subclasses (IPM.TaskRequest.Accept, …).
constexpr std::array<ClassKind, 11> kClassKinds = {{
    {"IPM.Note", store::ItemKind::Mail},
    {"IPM.Post", store::ItemKind::Post},
    {"IPM.Sharing", store::ItemKind::Sharing},
    {"IPM.Contact", store::ItemKind::Contact},
    {"IPM.DistList", store::ItemKind::DistributionList},
    {"IPM.Appointment", store::ItemKind::Appointment},
    {"IPM.Task", store::ItemKind::Task},
    {"IPM.TaskRequest", store::ItemKind::TaskRequest},
    {"IPM.Activity", store::ItemKind::Journal},
    {"IPM.StickyNote", store::ItemKind::Note},
    {"IPM.Document", store::ItemKind::Document},
}};

}  // namespace

store::ItemKind itemKindOf(std::string_view messageClass) {
    if (isUnder(messageClass, "REPORT.")) return store::ItemKind::Report;
    if (isUnder(messageClass, "IPM.Schedule.Meeting.")) return store::ItemKind::Meeting;
    for (const auto& entry : kClassKinds) {
        if (isClassOrSubclass(messageClass, entry.base)) return entry.kind;
    }
    return store::ItemKind::Other;
}

}  // namespace outlook::mapi
