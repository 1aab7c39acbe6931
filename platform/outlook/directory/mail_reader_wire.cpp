/*
 * Builds frames in one string whose first four bytes are kept free for the length, and takes
 * payloads apart with a cursor that checks what is left before it reads. FrameReceiver holds the
 * bytes between m_begin and m_end of one buffer, so one receive can serve several frames. Payloads
 * and the file names read from them are views into that buffer and must be used up before next()
 * is called again. answerFrame and readAnswer keep the same field order and have to change
 * together.
 */
#include "directory/mail_reader_wire.h"

#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <new>

namespace outlook::directory::mail_reader {

namespace {

constexpr std::size_t kHeaderBytes = sizeof(std::uint32_t);
// What one receive asks for at least: many answers at a time.
constexpr std::size_t kReceiveBytes = 64 * 1024;

enum class Kind : char { Record = 'R', Error = 'E', ReadHere = 'X' };

// Every text of the record, in the order they travel.
constexpr const auto& kRecordTexts = store::kItemRecordTexts;

// Copies the value's bytes as they lie in memory, so T must be trivially copyable and hold no
// pointers.
template <typename T>
void put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void putText(std::string& out, std::string_view text) {
    put(out, static_cast<std::uint32_t>(text.size()));
    out.append(text);
}

// Expects kHeaderBytes placeholder bytes in front. The length leaves them out: an Error answer
// saying "gone" has a payload of 5 bytes in a frame of 9.
std::string framed(std::string frame) {
    const auto length = static_cast<std::uint32_t>(frame.size() - kHeaderBytes);
    std::memcpy(frame.data(), &length, sizeof length);
    return frame;
}

// Reads what put() and putText() wrote, front to back; fails once anything is short.
class Reader {
public:
    explicit Reader(std::string_view payload) : m_rest(payload) {}

    template <typename T>
    bool take(T& value) {
        if (m_rest.size() < sizeof value) return false;
        std::memcpy(&value, m_rest.data(), sizeof value);
        m_rest.remove_prefix(sizeof value);
        return true;
    }
    bool takeText(std::string_view& text) {
        std::uint32_t length = 0;
        // The length is compared with what is left before substr, which would otherwise quietly
        // return a shorter text.
        if (!take(length) || m_rest.size() < length) return false;
        text = m_rest.substr(0, length);
        m_rest.remove_prefix(length);
        return true;
    }
    std::string_view rest() const { return m_rest; }

private:
    std::string_view m_rest;
};

}  // namespace

std::string requestFrame(const std::vector<std::string_view>& files) {
    std::string frame(kHeaderBytes, '\0');
    for (const std::string_view file : files) putText(frame, file);
    return framed(std::move(frame));
}

std::string answerFrame(const Answer& answer) {
    std::string frame(kHeaderBytes, '\0');
    if (const auto* record = std::get_if<store::ItemRecord>(&answer)) {
        put(frame, Kind::Record);
        put(frame, record->kind);
        put(frame, record->size);
        for (const auto text : kRecordTexts) putText(frame, record->*text);
    } else if (const auto* error = std::get_if<store::StoreError>(&answer)) {
        // The message needs no length of its own, as it runs to the end of the payload.
        put(frame, Kind::Error);
        frame.append(error->what());
    } else {
        put(frame, Kind::ReadHere);
    }
    return framed(std::move(frame));
}

std::optional<std::vector<std::string_view>> readRequest(std::string_view payload) {
    Reader reader(payload);
    std::vector<std::string_view> files;
    // There is no count of names: the payload's end ends the list, and a name cut short refuses
    // the whole request.
    while (!reader.rest().empty()) {
        std::string_view file;
        if (!reader.takeText(file)) return std::nullopt;
        files.push_back(file);
    }
    return files;
}

std::optional<Answer> readAnswer(std::string_view payload) {
    Reader reader(payload);
    Kind kind{};
    if (!reader.take(kind)) return std::nullopt;
    switch (kind) {
        case Kind::Record: {
            store::ItemRecord record;
            if (!reader.take(record.kind) || !reader.take(record.size) ||
                record.kind > store::ItemKind::Other) {
                return std::nullopt;
            }
            for (const auto text : kRecordTexts) {
                std::string_view value;
                if (!reader.takeText(value)) return std::nullopt;
                record.*text = value;
            }
            // Bytes left over mean that the two sides disagree about the layout, so the record is
            // not believed.
            if (!reader.rest().empty()) return std::nullopt;
            return Answer(std::move(record));
        }
        case Kind::Error:
            return Answer(store::StoreError(std::string(reader.rest())));
        case Kind::ReadHere:
            if (!reader.rest().empty()) return std::nullopt;
            return Answer(ReadHere{});
    }
    return std::nullopt;
}

// A stream socket may take just part of the bytes, hence the loop. An empty frame succeeds without
// a send, which the reader process relies on when its last piece has just gone out.
bool sendFrame(int socket, std::string_view frame) {
    while (!frame.empty()) {
        const ssize_t sent = ::send(socket, frame.data(), frame.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        frame.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::optional<std::string_view> FrameReceiver::next(int socket) {
    if (!fill(socket, kHeaderBytes)) return std::nullopt;
    std::uint32_t length = 0;
    std::memcpy(&length, m_buffer.data() + m_begin, sizeof length);
    // This fill may move or reallocate the buffer, so the payload's address is worked out after
    // it. With m_begin at 0 and a length of 10, the payload is bytes 4 to 13 and m_begin becomes
    // 14.
    if (!fill(socket, kHeaderBytes + length)) return std::nullopt;
    const std::string_view payload(m_buffer.data() + m_begin + kHeaderBytes, length);
    m_begin += kHeaderBytes + length;
    return payload;
}

// Until `needed` bytes past the first not handed out have come in.
bool FrameReceiver::fill(int socket, std::size_t needed) {
    if (m_end - m_begin >= needed) return true;
    // What was handed out goes, which the caller gave up by asking for more.
    std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_begin = 0;
    try {
        // The room beyond `needed` lets one receive bring in later frames too: waiting for a
        // 4-byte header, the buffer has at least 65540 bytes.
        if (m_buffer.size() < needed + kReceiveBytes) m_buffer.resize(needed + kReceiveBytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    while (m_end < needed) {
        const ssize_t received =
            ::recv(socket, m_buffer.data() + m_end, m_buffer.size() - m_end, 0);
        if (received < 0 && errno == EINTR) continue;
        // Zero means the peer closed its end; a frame that had come in partly is given up.
        if (received <= 0) return false;
        m_end += static_cast<std::size_t>(received);
    }
    return true;
}

}  // namespace outlook::directory::mail_reader
