/*
 * Checks that a message class string maps to the right item kind, one row for each string, with
 * the string printed when its row fails. Matching ignores case and goes by whole dot-separated
 * parts.
 */
#include "mapi/message_class.h"

#include <gtest/gtest.h>

namespace {

using outlook::mapi::itemKindOf;
using outlook::store::ItemKind;

struct ClassCase {
    const char* messageClass;
    ItemKind kind;
};

TEST(MessageClassTest, kind_follows_the_class_and_its_subclasses_in_any_case) {
    // The near misses matter as much as the matches. "IPM.Notes" must not pass for a subclass of
    // "IPM.Note", nor "IPM.TaskRequest" for one of "IPM.Task", so a bare prefix comparison would
    // fail here. "IPM.Schedule.Meeting" without a further part is Other, and a class that starts
    // with "REPORT" is a report although "IPM.Note" follows.
    const ClassCase cases[] = {
        {"IPM.Note", ItemKind::Mail},
        {"ipm.note", ItemKind::Mail},
        {"IPM.Note.SMIME.MultipartSigned", ItemKind::Mail},
        {"IPM.Notes", ItemKind::Other},
        {"IPM.Contact", ItemKind::Contact},
        {"IPM.Contact.Custom", ItemKind::Contact},
        {"IPM.DistList", ItemKind::DistributionList},
        {"IPM.Appointment", ItemKind::Appointment},
        {"IPM.Schedule.Meeting.Request", ItemKind::Meeting},
        {"IPM.Schedule.Meeting.Resp.Pos", ItemKind::Meeting},
        {"ipm.schedule.meeting.canceled", ItemKind::Meeting},
        {"IPM.Schedule", ItemKind::Other},
        {"IPM.Schedule.Meeting", ItemKind::Other},
        {"IPM.Task", ItemKind::Task},
        {"IPM.TaskRequest", ItemKind::TaskRequest},
        {"IPM.TaskRequest.Accept", ItemKind::TaskRequest},
        {"IPM.Activity", ItemKind::Journal},
        {"IPM.Sharing", ItemKind::Sharing},
        {"IPM.Document.Word.Document.8", ItemKind::Document},
        {"IPM.StickyNote", ItemKind::Note},
        {"IPM.Post", ItemKind::Post},
        {"REPORT.IPM.Note.NDR", ItemKind::Report},
        {"Report.IPM.Note.IPNRN", ItemKind::Report},
        {"IPM.Microsoft.ScheduleData.FreeBusy", ItemKind::Other},
        {"IPM", ItemKind::Other},
        {"", ItemKind::Other},
    };
    for (const auto& c : cases) EXPECT_EQ(itemKindOf(c.messageClass), c.kind) << c.messageClass;
}

}  // namespace
