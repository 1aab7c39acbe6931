#pragma once

#include <filesystem>
#include <memory>

#include "store/store.h"

namespace outlook::pst {

// Opens a .pst or .ost file read-only; throws outlook::store::StoreError naming the file and the
// reason. The store's folders are those of the file's IPM subtree, the ones Outlook shows; a
// file protected by a password is opened only after its password was given (see
// password_gate.h).
//
// The file's structures are read by our own reader for the format variants it reads (ANSI and
// Unicode .pst/.ost with 512-byte pages), by libpff for the others; PstReader::Libpff has libpff
// read any file, so that the two readers can be compared.
enum class PstReader { ByFormat, Libpff };
std::shared_ptr<const outlook::store::Store> openPstStore(const std::filesystem::path& file,
                                                          PstReader reader = PstReader::ByFormat);

}  // namespace outlook::pst
