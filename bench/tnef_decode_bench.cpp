// The winmail.dat streams of real mail decoded by the two readers at hand: our own (the stream,
// its property list, and the body as the store directory shows it) and libytnef (its parse, and
// the decompression of the RTF body, which is as far as it goes). Prints the processor time per
// stream for each, over rounds taken in turn (ours, libytnef, ours, ...), the median of the
// per-round ratios; then what each makes of the streams damaged as the malformed tests damage
// them, libytnef in a child process of its own so that a crash is seen rather than suffered.
//
//   tnef_decode_bench [ROUNDS] MAIL.eml...
#include <gmime/gmime.h>
#include <sys/wait.h>
#include <unistd.h>
// libytnef's header declares its functions without C linkage.
extern "C" {
#include <ytnef.h>
}

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mapi/format_error.h"
#include "tnef/tnef_message.h"

namespace {

std::string readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first application/ms-tnef part of the mail, decoded.
std::string winmailDatOf(const std::string& mail) {
    GMimeStream* stream = g_mime_stream_mem_new_with_buffer(mail.data(), mail.size());
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
    std::string found;
    if (message != nullptr) {
        GMimePartIter* iter = g_mime_part_iter_new(GMIME_OBJECT(message));
        do {
            GMimeObject* object = g_mime_part_iter_get_current(iter);
            if (object == nullptr || !GMIME_IS_PART(object)) continue;
            GMimeContentType* type = g_mime_object_get_content_type(object);
            if (!g_mime_content_type_is_type(type, "application", "ms-tnef")) continue;
            GMimeStream* out = g_mime_stream_mem_new();
            g_mime_data_wrapper_write_to_stream(g_mime_part_get_content(GMIME_PART(object)), out);
            GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out));
            found.assign(reinterpret_cast<const char*>(bytes->data), bytes->len);
            g_object_unref(out);
            break;
        } while (g_mime_part_iter_next(iter));
        g_mime_part_iter_free(iter);
        g_object_unref(message);
    }
    g_object_unref(parser);
    g_object_unref(stream);
    return found;
}

double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

std::size_t ours(const std::string& stream) {
    const outlook::tnef::TnefMessage message(stream);
    return message.body().size() + message.correlationKey().value_or("").size();
}

// 0 when libytnef read the stream, else its error code.
int ytnef(const std::string& stream, std::size_t* bodySize) {
    TNEFStruct tnef;
    TNEFInitialize(&tnef);
    std::vector<BYTE> bytes(stream.begin(), stream.end());
    const int result = TNEFParseMemory(bytes.data(), static_cast<long>(bytes.size()), &tnef);
    if (result == 0) {
        variableLength* rtf = MAPIFindProperty(&tnef.MapiProperties, PROP_TAG(PT_BINARY, 0x1009));
        if (rtf != MAPI_UNDEFINED) {
            int size = 0;
            BYTE* body = DecompressRTF(rtf, &size);
            *bodySize += static_cast<std::size_t>(size);
            free(body);
        }
    }
    TNEFFree(&tnef);
    return result;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What libytnef does with the bytes, seen from outside its process.
std::string ytnefOutcome(const std::string& stream) {
    const pid_t child = fork();
    if (child == 0) {
        std::size_t size = 0;
        _exit(ytnef(stream, &size) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return "crashed (signal " + std::to_string(WTERMSIG(status)) + ")";
    return WEXITSTATUS(status) == 0 ? "read it without complaint" : "refused it";
}

std::string oursOutcome(const std::string& stream) {
    try {
        ours(stream);
        return "read it without complaint";
    } catch (const outlook::mapi::FormatError& error) {
        return std::string("refused it: ") + error.what();
    }
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    int rounds = 5;
    if (argc > 1 && std::string(argv[1]).find_first_not_of("0123456789") == std::string::npos) {
        rounds = std::stoi(argv[1]);
        first = 2;
    }
    if (first >= argc) {
        std::fprintf(stderr, "uso: tnef_decode_bench [RONDAS] CORREO.eml...\n");
        return 2;
    }
    g_mime_init();
    // Quiet libytnef's own reports of damage; the outcome is what is compared.
    std::freopen("/dev/null", "w", stderr);
    for (int i = first; i < argc; ++i) {
        const std::string stream = winmailDatOf(readFile(argv[i]));
        if (stream.empty()) {
            std::printf("%s: no winmail.dat\n", argv[i]);
            continue;
        }
        // Enough repetitions for each turn to take some tens of milliseconds.
        const int repeat = std::max(20, static_cast<int>(20'000'000 / stream.size() / 10));
        std::vector<double> ourTimes, theirTimes, ratios;
        std::size_t sink = 0;
        for (int round = 0; round < rounds; ++round) {
            double start = processorSeconds();
            for (int r = 0; r < repeat; ++r) sink += ours(stream);
            const double ourTime = (processorSeconds() - start) / repeat;
            start = processorSeconds();
            for (int r = 0; r < repeat; ++r) ytnef(stream, &sink);
            const double theirTime = (processorSeconds() - start) / repeat;
            ourTimes.push_back(ourTime);
            theirTimes.push_back(theirTime);
            ratios.push_back(ourTime / theirTime);
        }
        std::printf(
            "%s (%zu bytes): ours %.1f us, libytnef %.1f us per stream; ours/libytnef "
            "median of %d rounds %.2f (%zu)\n",
            argv[i], stream.size(), median(ourTimes) * 1e6, median(theirTimes) * 1e6, rounds,
            median(ratios), sink % 10);
        struct Damage {
            const char* what;
            std::string bytes;
        };
        std::string wrongChecksum = stream;
        wrongChecksum[wrongChecksum.size() - 3] ^= 0x01;
        std::string pastTheEnd = stream;
        pastTheEnd[6 + 5 + 3] = '\x7F';
        const Damage damages[] = {
            {"wrong checksum", wrongChecksum},
            {"cut short", stream.substr(0, stream.size() - 5)},
            {"cut in half", stream.substr(0, stream.size() / 2)},
            {"length past the end", pastTheEnd},
        };
        for (const Damage& damage : damages) {
            std::printf("  %-20s ours: %s; libytnef: %s\n", damage.what,
                        oursOutcome(damage.bytes).c_str(), ytnefOutcome(damage.bytes).c_str());
        }
    }
    return 0;
}
