#include "directory/gmime_objects.h"

#include <mutex>

namespace outlook::directory::gmime {

namespace {

struct ParserOptionsFree {
    void operator()(GMimeParserOptions* options) const { g_mime_parser_options_free(options); }
};

// Shared by every parse; GMime only reads it while parsing.
GMimeParserOptions* parserOptions() {
    static const std::unique_ptr<GMimeParserOptions, ParserOptionsFree> options = [] {
        std::unique_ptr<GMimeParserOptions, ParserOptionsFree> made(g_mime_parser_options_new());
        const char* fallback[] = {"UTF-8", "windows-1252", nullptr};
        g_mime_parser_options_set_fallback_charsets(made.get(), fallback);
        return made;
    }();
    return options.get();
}

// A buffer larger than this is not kept for the thread's next message: one huge mail would
// otherwise hold its size on every worker that met one.
constexpr std::size_t kLargestKeptBuffer = 1 << 20;

// The parser and the two memory streams a thread parses with, kept from message to message.
// Made afresh for each message, they were most of a parse's objects and its largest
// allocations, and threads making and dropping the same GObject types meet on GLib's shared
// type and slice state: four threads paid about twice one thread's time per message.
class ThreadParsing {
public:
    ThreadParsing()
        : m_input(g_mime_stream_mem_new()),
          m_parser(g_mime_parser_new_with_stream(m_input.get())),
          m_sink(g_mime_stream_mem_new()) {}

    Owned<GMimeMessage> parse(std::string_view bytes) {
        // The parts of a message read their content from the stream it was parsed from, so a
        // message still held elsewhere keeps its stream, and this thread takes a new one.
        if (!inputIsFree() || inputBuffer()->len > kLargestKeptBuffer) {
            m_input.reset(g_mime_stream_mem_new());
        }
        GByteArray* buffer = inputBuffer();
        g_byte_array_set_size(buffer, 0);
        g_byte_array_append(buffer, reinterpret_cast<const guint8*>(bytes.data()),
                            static_cast<guint>(bytes.size()));
        g_mime_stream_reset(m_input.get());
        g_mime_parser_init_with_stream(m_parser.get(), m_input.get());
        return Owned<GMimeMessage>(
            g_mime_parser_construct_message(m_parser.get(), parserOptions()));
    }

    std::string decoded(GMimeDataWrapper* content) {
        GByteArray* buffer = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(m_sink.get()));
        g_byte_array_set_size(buffer, 0);
        g_mime_stream_reset(m_sink.get());
        std::string text;
        if (g_mime_data_wrapper_write_to_stream(content, m_sink.get()) >= 0) {
            text.assign(reinterpret_cast<const char*>(buffer->data), buffer->len);
        }
        if (buffer->len > kLargestKeptBuffer) m_sink.reset(g_mime_stream_mem_new());
        return text;
    }

private:
    GByteArray* inputBuffer() const {
        return g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(m_input.get()));
    }

    // Held by this object and by the parser alone.
    bool inputIsFree() const { return g_atomic_int_get(&G_OBJECT(m_input.get())->ref_count) == 2; }

    Owned<GMimeStream> m_input;
    Owned<GMimeParser> m_parser;
    Owned<GMimeStream> m_sink;
};

ThreadParsing& threadParsing() {
    thread_local ThreadParsing parsing;
    return parsing;
}

}  // namespace

void initialise() {
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

Owned<GMimeMessage> parseMessage(std::string_view bytes) {
    initialise();
    return threadParsing().parse(bytes);
}

std::string decodedContent(GMimePart* part) {
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    if (content == nullptr) return {};
    initialise();
    return threadParsing().decoded(content);
}

}  // namespace outlook::directory::gmime
