#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

struct libdeflate_compressor;

// The compression of an .ost's blocks: zlib streams at zlib's default level, as Outlook writes
// them. libdeflate makes them: zlib itself, which gives Outlook's bytes exactly, costs three
// times the rest of the writer on small blocks.
namespace pst_writer {

class BlockCompressor {
public:
    BlockCompressor();
    ~BlockCompressor();
    BlockCompressor(const BlockCompressor&) = delete;
    BlockCompressor& operator=(const BlockCompressor&) = delete;

    // The block's stored bytes when compressing them saves at least one allocation unit of
    // `unit` bytes (the block's trailer of `trailer` bytes counted), as Outlook stores a block
    // compressed only then; nullopt: store the data as it is.
    std::optional<std::string> compressed(std::string_view data, std::size_t unit,
                                          std::size_t trailer);

private:
    libdeflate_compressor* m_compressor = nullptr;
    std::string m_out;
};

// Blocks compressed on a thread of their own while the writer goes on making the next ones;
// they come back in the order they went in. Even compressed at once, a block's id is all that
// others need of it: where it goes waits for its size.
class CompressionPipeline {
public:
    struct Block {
        std::uint64_t bid = 0;
        std::string data;
        bool compress = false;
        std::optional<std::string> compressed;  // set by the pipeline
    };

    CompressionPipeline(std::size_t unit, std::size_t trailer);
    ~CompressionPipeline();
    CompressionPipeline(const CompressionPipeline&) = delete;
    CompressionPipeline& operator=(const CompressionPipeline&) = delete;

    void push(Block block);
    // The oldest block once it is done: waiting for it, or, when wait is false, only if it is
    // done already or too much waits behind it. nullopt when none is left.
    std::optional<Block> pop(bool wait);

private:
    void run();

    std::size_t m_unit;
    std::size_t m_trailer;
    std::mutex m_mutex;
    // Each side is woken only when it waits: a wake-up is a system call.
    std::condition_variable m_work;   // the worker waits for blocks
    std::condition_variable m_ready;  // the writer waits for a done block
    bool m_workerWaits = false;
    bool m_writerWaits = false;
    std::deque<Block> m_blocks;  // queued, oldest first
    std::size_t m_done = 0;      // how many at the front are done
    std::size_t m_queuedBytes = 0;
    bool m_stopping = false;
    std::thread m_worker;  // last, so that it starts once the rest is set up
};

}  // namespace pst_writer
