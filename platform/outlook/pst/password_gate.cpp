#include "pst/password_gate.h"

#include <string.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "pst/file_error.h"
#include "pst/format/block_crypt.h"
#include "store/password_prompt.h"
#include "text/code_page.h"

namespace outlook::pst {

namespace {

enum class Verdict { Asking, Accepted, Wrong, NotGiven };

// Answers per file for the life of the process. A second opener of a file whose prompt is still
// on screen waits for that answer instead of asking again.
struct Verdicts {
    std::mutex mutex;
    std::condition_variable decided;
    std::map<std::string, Verdict> byFile;
};

constexpr std::string_view kNotGiven =
    "está protegido por contraseña y no se ha dado la contraseña";
constexpr std::string_view kWrong =
    "está protegido por contraseña y la contraseña dada no es correcta";
// The prompt shows once per file and process; the user must start the program again to retry.
constexpr std::string_view kNotGivenEarlier =
    "está protegido por contraseña, que no se dio cuando se pidió. Cierre y "
    "vuelva a abrir el programa para escribirla";
constexpr std::string_view kWrongEarlier =
    "está protegido por contraseña, y la que se dio cuando se pidió no era "
    "correcta. Cierre y vuelva a abrir el programa para escribirla de nuevo";

store::PasswordRequired locked(const std::filesystem::path& file, std::string_view why) {
    return store::PasswordRequired(cannotOpenError(file, why).what());
}

Verdicts& verdicts() {
    static Verdicts instance;
    return instance;
}

template <typename String>
void wipe(String& secret) {
    explicit_bzero(secret.data(), secret.size() * sizeof(typename String::value_type));
    secret.clear();
}

bool matches(std::string& password, std::uint32_t checksum) {
    if (passwordChecksum(password) == checksum) return true;
    // Outlook checksums the password in the system's code page; try that where it differs.
    std::u16string wide = text::utf8ToUtf16(password);
    std::string narrow = text::toCodePage(wide);
    const bool same = narrow == password;
    const bool accepted = !same && passwordChecksum(narrow) == checksum;
    wipe(wide);
    wipe(narrow);
    return accepted;
}

}  // namespace

std::uint32_t passwordChecksum(std::string_view password) {
    return formatChecksum(password);
}

void unlockProtectedFile(const std::filesystem::path& canonicalFile, std::uint32_t checksum) {
    Verdicts& all = verdicts();
    const std::string key = canonicalFile.string();
    std::unique_lock lock(all.mutex);
    all.decided.wait(lock, [&] {
        const auto it = all.byFile.find(key);
        return it == all.byFile.end() || it->second != Verdict::Asking;
    });
    if (const auto it = all.byFile.find(key); it != all.byFile.end()) {
        if (it->second == Verdict::Accepted) return;
        throw locked(canonicalFile,
                     it->second == Verdict::Wrong ? kWrongEarlier : kNotGivenEarlier);
    }
    const auto prompt = store::passwordPrompt();
    if (!prompt) {
        throw locked(canonicalFile, kNotGiven);
    }
    all.byFile[key] = Verdict::Asking;
    lock.unlock();

    std::optional<std::string> answer;
    try {
        answer = prompt->askPassword(canonicalFile);
    } catch (...) {
        lock.lock();
        all.byFile.erase(key);
        all.decided.notify_all();
        throw;
    }
    const bool given = answer.has_value();
    const bool accepted = given && matches(*answer, checksum);
    if (answer) wipe(*answer);

    lock.lock();
    all.byFile[key] = accepted ? Verdict::Accepted : given ? Verdict::Wrong : Verdict::NotGiven;
    all.decided.notify_all();
    if (accepted) return;
    throw locked(canonicalFile, given ? kWrong : kNotGiven);
}

}  // namespace outlook::pst
