/*
 * Times GMime on its own over a store of .eml files. readWithGMime lists the files first, which
 * also initialises GMime, then starts the clock, loads one file at a time into memory and passes
 * its bytes to readMessageWithGMime, adding up the lengths that come back. bestBareReading does
 * this twice and keeps the quicker run.
 */
#include "bare_reader.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "process_usage.h"

namespace bench {

// A file that cannot be opened gives an empty string, not an error.
std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

// The display name of the first From mailbox, else its address.
std::size_t senderBytes(GMimeMessage* message) {
    // The list, the address and the strings below belong to the message, so nothing here is freed
    // and the message must outlive the call.
    InternetAddressList* from = g_mime_message_get_from(message);
    if (from == nullptr || internet_address_list_length(from) == 0) return 0;
    InternetAddress* address = internet_address_list_get_address(from, 0);
    const char* name = internet_address_get_name(address);
    if (name != nullptr && *name != '\0') return std::char_traits<char>::length(name);
    // A group has no address of its own, so one without a name counts as 0.
    if (!INTERNET_ADDRESS_IS_MAILBOX(address)) return 0;
    const char* addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address));
    return addr != nullptr ? std::char_traits<char>::length(addr) : 0;
}

}  // namespace

std::size_t readMessageWithGMime(const std::string& bytes) {
    GMimeStream* stream = g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size());
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
    g_object_unref(parser);
    g_object_unref(stream);
    if (message == nullptr) return 0;
    std::size_t read = 0;
    if (const char* subject = g_mime_message_get_subject(message)) {
        read += std::char_traits<char>::length(subject);
    }
    read += senderBytes(message);
    GMimeObject* body = g_mime_message_get_body(message);
    // A body that is not a text part adds nothing. The converted text is a new string that must be
    // freed here, and g_free accepts null.
    if (body != nullptr && GMIME_IS_TEXT_PART(body)) {
        char* text = g_mime_text_part_get_text(GMIME_TEXT_PART(body));
        if (text != nullptr) read += std::char_traits<char>::length(text);
        g_free(text);
    }
    g_object_unref(message);
    return read;
}

std::vector<std::filesystem::path> emlFiles(const std::filesystem::path& store) {
    static const bool initialised = [] {
        g_mime_init();
        return true;
    }();
    (void)initialised;

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(store)) {
        if (entry.is_regular_file() && entry.path().extension() == ".eml") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

BareReading readWithGMime(const std::filesystem::path& store) {
    const std::vector<std::filesystem::path> files = emlFiles(store);

    BareReading reading;
    const double start = processorSeconds();
    for (const auto& file : files) {
        const std::string bytes = fileBytes(file);
        // A message that does not parse adds 0 here but is still counted in emails.
        reading.textBytes += readMessageWithGMime(bytes);
        reading.fileBytes += static_cast<double>(bytes.size());
        ++reading.emails;
    }
    reading.processorSeconds = processorSeconds() - start;
    return reading;
}

BareReading bestBareReading(const std::filesystem::path& store) {
    const BareReading first = readWithGMime(store);
    const BareReading second = readWithGMime(store);
    // With 0.50 s and then 0.42 s the second is returned; a tie keeps the first.
    return second.processorSeconds < first.processorSeconds ? second : first;
}

}  // namespace bench
