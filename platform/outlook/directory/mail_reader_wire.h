#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "store/store.h"

// What the program and its mail reader process say to each other over their socket: frames of a
// 32-bit length in the machine's order and that many bytes. Both ends are the same build on the
// same machine, so nothing else is agreed.
//
// A request names message files; the reader answers each in turn, with a frame of its own: the
// mail record, or the text of the StoreError that reading it threw, or word that something else
// was thrown, which the program then meets by reading that file itself, as it would without the
// reader.
namespace outlook::directory::mail_reader {

// Longer than any frame this side makes.
constexpr std::size_t kLongestFrame = std::uint32_t(-1);

struct ReadHere {};  // something other than a StoreError was thrown

using Answer = std::variant<store::ItemRecord, store::StoreError, ReadHere>;

// Whole frames, header included.
std::string requestFrame(const std::vector<std::string_view>& files);
std::string answerFrame(const Answer& answer);

// A frame's payload, without its header; nothing when it is not one this side makes.
std::optional<std::vector<std::string_view>> readRequest(std::string_view payload);
std::optional<Answer> readAnswer(std::string_view payload);

// A whole frame sent over a stream socket; false once the peer is gone or the socket fails.
// Never raises SIGPIPE.
bool sendFrame(int socket, std::string_view frame);

// The frames that come in over a stream socket, taken in as large pieces as are there.
class FrameReceiver {
public:
    // The next frame's payload, valid until the next call; nothing once the peer is gone, the
    // socket fails, or no memory can be had for the frame.
    std::optional<std::string_view> next(int socket);

private:
    bool fill(int socket, std::size_t needed);

    std::string m_buffer;
    std::size_t m_begin = 0;  // the first byte not yet handed out
    std::size_t m_end = 0;    // the end of what came in
};

}  // namespace outlook::directory::mail_reader
