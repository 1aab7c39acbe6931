// The mail reader process: reads the message files its program names over the socket on
// descriptor 3, in turn, and answers each with its mail record over the socket on descriptor 4
// (see mail_reader_wire.h and mail_reader_process.h). It leaves when the program closes its end.
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <typeinfo>

#include "directory/mail_message.h"
#include "directory/mail_reader_wire.h"

namespace {

constexpr int kRequests = 3;
constexpr int kAnswers = 4;
constexpr std::size_t kSendBytes = 64 * 1024;

namespace reader = outlook::directory::mail_reader;

reader::Answer answerFor(const std::filesystem::path& file) {
    try {
        return outlook::directory::readMailFile(file);
    } catch (const outlook::store::StoreError& error) {
        // Only the plain kind travels; the program meets any other by reading the file itself.
        if (typeid(error) == typeid(outlook::store::StoreError)) return error;
    } catch (...) {
    }
    return reader::ReadHere{};
}

}  // namespace

int main() {
    // Whatever else the program left open without close-on-exec is not the reader's to hold.
    ::close_range(kAnswers + 1, ~0U, 0);
    // The program's locale, as its toolkit sets it, so that GMime sees the same one.
    std::setlocale(LC_ALL, "");
    reader::FrameReceiver requests;
    while (const std::optional<std::string_view> payload = requests.next(kRequests)) {
        const auto files = reader::readRequest(*payload);
        if (!files) return 1;
        // The program takes a run's answers together: they go in large pieces.
        std::string answers;
        for (const std::string_view file : *files) {
            answers += reader::answerFrame(answerFor(std::filesystem::path(file)));
            if (answers.size() >= kSendBytes) {
                if (!reader::sendFrame(kAnswers, answers)) return 1;
                answers.clear();
            }
        }
        if (!reader::sendFrame(kAnswers, answers)) return 1;
    }
    return 0;
}
