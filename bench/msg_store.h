#pragma once

#include <cstddef>
#include <filesystem>

#include "msg_writer.h"

namespace bench {

// The store directory of `messages` generated e-mails with plain bodies in kMailFolders folders,
// as make-pst --format msg writes it with these options, written once into DIR/msg/NAME and kept
// between runs. A store half written by an earlier run is written afresh.
std::filesystem::path preparedMsgStore(const std::filesystem::path& data, const char* name,
                                       std::size_t messages,
                                       const msg_writer::MsgOptions& options = {});

}  // namespace bench
