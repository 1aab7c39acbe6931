/*
 * Checks that parsing one message leaves no trace in another, whether the two follow each other on
 * a thread, differ hugely in size or are parsed on several threads at once. mail() builds the raw
 * text in memory, gmime::parseMessage() turns it into an owned message, and subjectOf() and
 * bodyOf() read that back as plain strings to compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "directory/gmime_objects.h"

namespace {

namespace gmime = outlook::directory::gmime;

// The body goes in unencoded, so it must already be valid quoted-printable: "primer=20cuerpo"
// reads back as "primer cuerpo". The closing line break counts as body, which is why "segundo"
// comes back with CRLF after it.
std::string mail(const std::string& subject, const std::string& body) {
    return "Subject: " + subject +
           "\r\nContent-Type: text/plain; charset=utf-8\r\n"
           "Content-Transfer-Encoding: quoted-printable\r\n\r\n" +
           body + "\r\n";
}

std::string subjectOf(GMimeMessage* message) {
    const char* subject = g_mime_message_get_subject(message);
    return subject != nullptr ? subject : "";
}

// The cast fits because mail() builds a single text part; a multipart message has no GMimePart at
// its top.
std::string bodyOf(GMimeMessage* message) {
    return gmime::decodedContent(GMIME_PART(g_mime_message_get_mime_part(message)));
}

// A thread parses every message through the same parser and streams; what one parse leaves
// behind must not reach the next, nor a message still held when the next is parsed.
TEST(MessageParsing, a_message_held_across_later_parses_keeps_its_own_parts) {
    const gmime::Owned<GMimeMessage> held = gmime::parseMessage(mail("uno", "primer=20cuerpo"));
    ASSERT_TRUE(held);
    const gmime::Owned<GMimeMessage> second = gmime::parseMessage(mail("dos", "segundo"));
    ASSERT_TRUE(second);
    EXPECT_EQ(bodyOf(second.get()), "segundo\r\n");
    const gmime::Owned<GMimeMessage> third = gmime::parseMessage(mail("tres", "tercero"));
    ASSERT_TRUE(third);

    EXPECT_EQ(subjectOf(held.get()), "uno");
    EXPECT_EQ(bodyOf(held.get()), "primer cuerpo\r\n");
    EXPECT_EQ(subjectOf(third.get()), "tres");
    EXPECT_EQ(bodyOf(third.get()), "tercero\r\n");
}

TEST(MessageParsing, a_short_message_after_a_huge_one_reads_only_its_own_bytes) {
    const std::string huge(3 << 20, 'x');
    {
        // The inner block frees the huge message before the short one is parsed, whereas the test
        // above holds on to its first. The 3,145,728 bytes come back with two more for the final
        // CRLF.
        const gmime::Owned<GMimeMessage> message = gmime::parseMessage(mail("grande", huge));
        ASSERT_TRUE(message);
        EXPECT_EQ(bodyOf(message.get()).size(), huge.size() + 2);
    }
    const gmime::Owned<GMimeMessage> message = gmime::parseMessage(mail("corto", "fin"));
    ASSERT_TRUE(message);
    EXPECT_EQ(subjectOf(message.get()), "corto");
    EXPECT_EQ(bodyOf(message.get()), "fin\r\n");
}

TEST(MessageParsing, threads_parsing_at_once_each_read_their_own_messages) {
    constexpr int kThreads = 4;
    constexpr int kMessages = 200;
    // One slot per thread, so the counts need no lock; they are read after the joins.
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < kMessages; ++i) {
                const std::string name = std::to_string(t) + "-" + std::to_string(i);
                const gmime::Owned<GMimeMessage> message =
                    gmime::parseMessage(mail(name, "cuerpo " + name));
                if (!message || subjectOf(message.get()) != name ||
                    bodyOf(message.get()) != "cuerpo " + name + "\r\n") {
                    ++wrong[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
}

}  // namespace
