/*
 * Builds a generated mail store under a ".partial" name and renames it when complete, so the final
 * name marks a finished store.
 */
#include "msg_store.h"

#include <string>

#include "generated_store.h"
#include "mail_bench_options.h"

namespace bench {

std::filesystem::path preparedMsgStore(const std::filesystem::path& data, const char* name,
                                       std::size_t messages,
                                       const msg_writer::MsgOptions& options) {
    namespace fs = std::filesystem;
    const fs::path store = data / "msg" / name;
    // Only the name is checked: other counts or options under a used name return the old store.
    if (fs::exists(store)) return store;
    pst_writer::GeneratedStoreOptions generated;
    generated.messages = messages;
    generated.folders = kMailFolders;
    const fs::path partial = store.string() + ".partial";
    fs::remove_all(partial);
    msg_writer::writeMsgDirectory(partial, pst_writer::generatedStore(generated), options);
    // Both paths share a parent directory, so this is a plain rename without copying.
    fs::rename(partial, store);
    return store;
}

}  // namespace bench
