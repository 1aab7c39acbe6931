#include "text/utf8_slices.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "posix/usable_cores.h"
#include "text/code_page.h"

namespace text {

namespace {

// A slice is about half a megabyte of the list's text, or one line longer than that: the slots
// waiting then hold a few megabytes at most, and a slice is still long beside the handing over.
constexpr std::size_t kSliceBytes = 512 << 10;
// The slices converted ahead for every helper, waiting for their turn.
constexpr std::size_t kSlotsPerHelper = 2;
// Below this many slices (8 MB of text) the helpers cost more than they save: starting them and
// handing each slice over, a wake each, took more processor time than the conversion of a
// 10,000-message result with its bodies (4 MB), a few milliseconds on one thread.
constexpr std::size_t kFewestSlicesForHelpers = 16;

// Where each slice begins, and the end of the last.
std::vector<std::size_t> sliceBounds(const text::TextList& lines) {
    std::vector<std::size_t> bounds{0};
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < lines.count(); ++i) {
        bytes += lines[i].size() + 2;
        if (bytes >= kSliceBytes) {
            bounds.push_back(i + 1);
            bytes = 0;
        }
    }
    if (bounds.back() != lines.count()) bounds.push_back(lines.count());
    return bounds;
}

void convert(const text::TextList& lines, std::size_t begin, std::size_t end, std::string& out) {
    out.clear();
    for (std::size_t i = begin; i < end; ++i) {
        text::appendCodePageAsUtf8(out, lines[i]);
        out += "\r\n";
    }
}

// Slices converted by helpers into a ring of slots, each slot reused once the slice in it was
// taken. A helper claims the next slice only when its slot is free, so the ring never holds more
// than its slots' worth.
class SliceRing {
public:
    SliceRing(const text::TextList& lines, const std::vector<std::size_t>& bounds,
              std::size_t helpers, const std::atomic<bool>& stop)
        : m_lines(lines),
          m_bounds(bounds),
          m_slices(bounds.size() - 1),
          m_slots(helpers * kSlotsPerHelper),
          m_stop(stop) {}

    void convertAhead() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] {
                return m_ended || m_stop || m_claimed == m_slices ||
                       m_claimed < m_taken + m_slots.size();
            });
            if (m_ended || m_stop || m_claimed == m_slices) return;
            const std::size_t slice = m_claimed++;
            Slot& slot = m_slots[slice % m_slots.size()];
            lock.unlock();
            convert(m_lines, m_bounds[slice], m_bounds[slice + 1], slot.text);
            lock.lock();
            slot.ready = true;
            m_changed.notify_all();
        }
    }

    void handOver(const std::function<void(const std::string&)>& take) {
        for (std::size_t slice = 0; slice < m_slices; ++slice) {
            Slot& slot = m_slots[slice % m_slots.size()];
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return slot.ready || m_stop; });
                if (m_stop) break;
            }
            take(slot.text);
            std::lock_guard lock(m_mutex);
            slot.ready = false;
            ++m_taken;
            m_changed.notify_all();
        }
        end();
    }

    // Lets the helpers go, however the handing over ended.
    void end() {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_changed.notify_all();
    }

private:
    struct Slot {
        std::string text;
        bool ready = false;
    };

    const text::TextList& m_lines;
    const std::vector<std::size_t>& m_bounds;
    const std::size_t m_slices;
    std::vector<Slot> m_slots;
    const std::atomic<bool>& m_stop;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_claimed = 0;
    std::size_t m_taken = 0;
    bool m_ended = false;
};

}  // namespace

void forEachUtf8Slice(const text::TextList& lines, std::size_t helpers,
                      const std::function<void(const std::string&)>& take,
                      const std::atomic<bool>& stop) {
    const std::vector<std::size_t> bounds = sliceBounds(lines);
    const std::size_t slices = bounds.size() - 1;
    const auto alone = [&] {
        std::string slice;
        for (std::size_t i = 0; i < slices && !stop; ++i) {
            convert(lines, bounds[i], bounds[i + 1], slice);
            take(slice);
        }
    };
    if (helpers == 0 || slices < kFewestSlicesForHelpers) return alone();
    SliceRing ring(lines, bounds, std::min(helpers, slices), stop);
    std::vector<std::thread> threads;
    try {
        for (std::size_t i = 0; i < std::min(helpers, slices); ++i) {
            try {
                threads.emplace_back([&ring] { ring.convertAhead(); });
            } catch (const std::exception&) {
                // The helpers started so far convert; with none, this thread does, alone.
                break;
            }
        }
        if (threads.empty()) return alone();
        ring.handOver(take);
    } catch (...) {
        ring.end();
        for (std::thread& thread : threads) thread.join();
        throw;
    }
    for (std::thread& thread : threads) thread.join();
}

std::size_t utf8SizeOfLines(const text::TextList& lines, std::size_t helpers) {
    const auto sizeOf = [&lines](std::size_t begin, std::size_t end) {
        std::size_t bytes = 0;
        for (std::size_t i = begin; i < end; ++i) bytes += text::utf8SizeOfCodePage(lines[i]) + 2;
        return bytes;
    };
    // Below this a thread costs more to start than it counts: about the lines of 8 MB of mail.
    constexpr std::size_t kFewestLinesForHelpers = 1 << 18;
    const std::size_t count = lines.count();
    if (helpers == 0 || count < kFewestLinesForHelpers) return sizeOf(0, count);
    const std::size_t parts = helpers + 1;
    std::vector<std::size_t> sizes(parts, 0);
    std::vector<std::thread> threads;
    const auto count_part = [&](std::size_t k) {
        sizes[k] = sizeOf(count * k / parts, count * (k + 1) / parts);
    };
    for (std::size_t k = 1; k < parts; ++k) {
        try {
            threads.emplace_back(count_part, k);
        } catch (const std::exception&) {
            count_part(k);
        }
    }
    count_part(0);
    for (std::thread& thread : threads) thread.join();
    std::size_t bytes = 0;
    for (const std::size_t size : sizes) bytes += size;
    return bytes;
}

std::size_t utf8SliceHelpers() {
    // Three kept converting ahead of the one that takes: taking (Scintilla's own filing of the
    // text) then sets the pace.
    constexpr std::size_t kMostHelpers = 3;
    return std::min(kMostHelpers, posix::usableCores() - 1);
}

}  // namespace text
