#include "block_compression.h"

#include <libdeflate.h>

#include <stdexcept>

#include "page_format.h"

namespace pst_writer {

namespace {

// zlib's default, which Outlook uses: its streams start 78 9C.
constexpr int kLevel = 6;
// How much may wait for compression before the writer waits for it.
constexpr std::size_t kMaxQueuedBytes = 16 << 20;

}  // namespace

BlockCompressor::BlockCompressor() : m_compressor(libdeflate_alloc_compressor(kLevel)) {
    if (m_compressor == nullptr) throw std::runtime_error("cannot set up block compression");
}

BlockCompressor::~BlockCompressor() {
    libdeflate_free_compressor(m_compressor);
}

std::optional<std::string> BlockCompressor::compressed(std::string_view data, std::size_t unit,
                                                       std::size_t trailer) {
    const std::uint64_t plainUnits = alignUp(data.size() + trailer, unit) / unit;
    // One unit is as small as a block gets.
    if (plainUnits <= 1) return std::nullopt;
    // Room for a stream one unit smaller, at most; a stream that does not fit saves nothing.
    const std::size_t room = (plainUnits - 1) * unit - trailer;
    m_out.resize(room);
    const std::size_t size =
        libdeflate_zlib_compress(m_compressor, data.data(), data.size(), m_out.data(), room);
    if (size == 0) return std::nullopt;
    return m_out.substr(0, size);
}

CompressionPipeline::CompressionPipeline(std::size_t unit, std::size_t trailer)
    : m_unit(unit), m_trailer(trailer), m_worker([this] { run(); }) {}

CompressionPipeline::~CompressionPipeline() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_work.notify_one();
    m_worker.join();
}

void CompressionPipeline::push(Block block) {
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        m_queuedBytes += block.data.size();
        m_blocks.push_back(std::move(block));
        wake = m_workerWaits;
    }
    if (wake) m_work.notify_one();
}

std::optional<CompressionPipeline::Block> CompressionPipeline::pop(bool wait) {
    std::unique_lock lock(m_mutex);
    if (m_blocks.empty()) return std::nullopt;
    if (m_done == 0 && !wait && m_queuedBytes <= kMaxQueuedBytes) return std::nullopt;
    m_writerWaits = true;
    m_ready.wait(lock, [this] { return m_done > 0; });
    m_writerWaits = false;
    Block block = std::move(m_blocks.front());
    m_blocks.pop_front();
    --m_done;
    m_queuedBytes -= block.data.size();
    return block;
}

void CompressionPipeline::run() {
    BlockCompressor compressor;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_workerWaits = true;
        m_work.wait(lock, [this] { return m_stopping || m_done < m_blocks.size(); });
        m_workerWaits = false;
        if (m_done == m_blocks.size()) return;  // stopping, and nothing left
        // Blocks behind m_done are only touched here, and a deque's elements stay where they
        // are while others are pushed behind them or taken from its front.
        Block& block = m_blocks[m_done];
        lock.unlock();
        if (block.compress) block.compressed = compressor.compressed(block.data, m_unit, m_trailer);
        lock.lock();
        ++m_done;
        if (m_writerWaits) m_ready.notify_one();
    }
}

}  // namespace pst_writer
