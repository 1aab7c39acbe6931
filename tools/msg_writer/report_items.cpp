/*
 * Generates the mail of the same seed and index again and builds the report from its subject,
 * sender name and sender address. The report goes back to the mail's sender, and its plain body
 * ends with the mail's subject.
 */
#include "report_items.h"

#include <string>

#include "generated_store.h"

namespace msg_writer {

pst_writer::Item generatedReport(std::uint64_t seed, std::size_t index) {
    const pst_writer::Item original =
        pst_writer::generatedMail(seed, index, pst_writer::BodyMix::Plain);
    pst_writer::Item report;
    report.kind = pst_writer::ItemKind::Other;
    report.messageClass = "REPORT.IPM.Note.NDR";
    report.subject = "Undeliverable: " + original.subject;
    report.senderName = "System Administrator";
    report.senderAddress = "postmaster@example.com";
    report.to.push_back({original.senderName, original.senderAddress});
    report.body =
        "Your message did not reach some or all of the intended recipients.\n\n"
        "Subject: " +
        original.subject;
    return report;
}

}  // namespace msg_writer
