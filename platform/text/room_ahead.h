#pragma once

#include <cstddef>
#include <system_error>
#include <thread>
#include <utility>

namespace text {

// The next chunk of a list's text or of its index, its room mapped on a helper thread while the
// list fills the one before. Fresh memory is the system's to zero page by page when first
// written, and for the result of a million e-mails that was more than a second of the search's
// own thread, a few megabytes at a time; the helper does it beside the search instead, one
// chunk ahead. `Room` is a std::string or a std::vector.
//
// What a list's copy or move carries over is its text: a copy or a moved-to list starts with no
// room ahead, and an assignment keeps the one it has.
template <typename Room>
class RoomAhead {
public:
    RoomAhead() = default;
    RoomAhead(const RoomAhead&) {}
    RoomAhead(RoomAhead&&) noexcept {}
    RoomAhead& operator=(const RoomAhead&) { return *this; }
    RoomAhead& operator=(RoomAhead&&) noexcept { return *this; }
    // Waits for the helper, if it is still mapping.
    ~RoomAhead() { settle(); }

    // An empty Room with space for `capacity` elements: the one mapped ahead when it has that
    // space, else one made here; the helper then maps another of the same size.
    Room take(std::size_t capacity) {
        settle();
        Room room;
        if (m_room.capacity() >= capacity) {
            room = std::exchange(m_room, Room());
        } else {
            room.reserve(capacity);
        }
        try {
            m_helper = std::thread([this, capacity] {
                // Writing every element maps every page; clear() keeps the space.
                m_room.resize(capacity);
                m_room.clear();
            });
        } catch (const std::system_error&) {
            // No thread to be had: the next one is made when it is needed, as this one was.
        }
        return room;
    }

private:
    void settle() {
        if (m_helper.joinable()) m_helper.join();
    }

    std::thread m_helper;
    Room m_room;  // the helper's until it is joined
};

}  // namespace text
