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

// Only an accepted file is remembered, for the life of the process. A second opener of a file
// whose prompt is still on screen waits for that answer instead of asking again.
enum class Verdict { Asking, Accepted };

struct Verdicts {
    std::mutex mutex;
    std::condition_variable decided;
    std::map<std::string, Verdict> byFile;
};

constexpr std::string_view kNotGiven =
    "está protegido por contraseña y no se ha dado la contraseña";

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
    bool waited = false;
    all.decided.wait(lock, [&] {
        const auto it = all.byFile.find(key);
        const bool asking = it != all.byFile.end() && it->second == Verdict::Asking;
        waited = waited || asking;
        return !asking;
    });
    if (all.byFile.contains(key)) return;
    // The prompt another opener showed was cancelled a moment ago: the user has answered.
    if (waited) throw locked(canonicalFile, kNotGiven);
    const auto prompt = store::passwordPrompt();
    if (!prompt) throw locked(canonicalFile, kNotGiven);
    all.byFile[key] = Verdict::Asking;
    lock.unlock();

    // As Outlook does, a wrong password is said and asked for again until the right one comes or
    // the user gives up; a wrong one never opens the file for a later failure.
    bool accepted = false;
    store::PasswordAsk ask = store::PasswordAsk::First;
    try {
        while (!accepted) {
            std::optional<std::string> answer = prompt->askPassword(canonicalFile, ask);
            if (!answer) break;
            accepted = matches(*answer, checksum);
            wipe(*answer);
            ask = store::PasswordAsk::AfterWrong;
        }
    } catch (...) {
        lock.lock();
        all.byFile.erase(key);
        all.decided.notify_all();
        throw;
    }

    lock.lock();
    if (accepted) {
        all.byFile[key] = Verdict::Accepted;
    } else {
        all.byFile.erase(key);
    }
    all.decided.notify_all();
    if (!accepted) throw locked(canonicalFile, kNotGiven);
}

}  // namespace outlook::pst
