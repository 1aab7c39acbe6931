/*
 * Maps a message class to an item kind, ignoring case. The table of classes is tried first, each
 * entry standing for its subclasses too, and then the two prefixes that count only with more text
 * behind them. Whatever matches none of these, an empty class included, is Other.
 */
#include "pst/message_class.h"

#include <array>

#include "text/ascii_text.h"

namespace outlook::pst {

namespace {

// The class itself or one of its subclasses ("IPM.Note" or "IPM.Note.…").
bool isClassOrSubclass(std::string_view messageClass, std::string_view base) {
    if (messageClass.size() < base.size()) return false;
    if (!text::equalsIgnoringCase(messageClass.substr(0, base.size()), base)) return false;
    // The dot keeps longer names apart: "IPM.Note.X" is a subclass of "IPM.Note", but "IPM.Notes"
    // is not.
    return messageClass.size() == base.size() || messageClass[base.size()] == '.';
}

struct ClassKind {
    std::string_view base;
    store::ItemKind kind;
};

// No base here is a subclass of another, so the order does not affect the result.
constexpr std::array<ClassKind, 7> kClassKinds = {{
    {"IPM.Note", store::ItemKind::Mail},
    {"IPM.Contact", store::ItemKind::Contact},
    {"IPM.DistList", store::ItemKind::DistributionList},
    {"IPM.Appointment", store::ItemKind::Appointment},
    {"IPM.Task", store::ItemKind::Task},
    {"IPM.StickyNote", store::ItemKind::Note},
    {"IPM.Post", store::ItemKind::Post},
}};

}  // namespace

store::ItemKind itemKindOf(std::string_view messageClass) {
    for (const auto& entry : kClassKinds) {
        if (isClassOrSubclass(messageClass, entry.base)) return entry.kind;
    }
    // Meeting requests and their answers live under IPM.Schedule, and only as subclasses.
    constexpr std::string_view schedule = "IPM.Schedule.";
    constexpr std::string_view report = "REPORT.";
    if (messageClass.size() > schedule.size() &&
        text::equalsIgnoringCase(messageClass.substr(0, schedule.size()), schedule)) {
        return store::ItemKind::Appointment;
    }
    // "REPORT.IPM.Note" is a Report, while "REPORT." alone falls through to Other.
    if (messageClass.size() > report.size() &&
        text::equalsIgnoringCase(messageClass.substr(0, report.size()), report)) {
        return store::ItemKind::Report;
    }
    return store::ItemKind::Other;
}

}  // namespace outlook::pst
