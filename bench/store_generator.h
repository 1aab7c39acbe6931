#pragma once

#include <cstddef>
#include <filesystem>

// Writes store directories of a chosen size for the benchmarks: realistic e-mails of about 2 KB
// and vCard contacts, in Spanish, deterministic from one seed.
namespace bench {

// A store named "Carpetas personales" with a "Contactos" folder of `contacts` vCards, in files
// of 100 cards each.
void writeContactStore(const std::filesystem::path& store, std::size_t contacts);

// A store named "Carpetas personales" whose `folders` folders share `emails` e-mails evenly.
// One e-mail in a hundred has "presupuesto anual" in its subject.
void writeMailStore(const std::filesystem::path& store, std::size_t emails, std::size_t folders);

// The mail store of `emails` e-mails in `folders` folders kept below `data`, written there by
// the first run that asks for it and reused by the later ones; returns the store's directory.
std::filesystem::path preparedMailStore(const std::filesystem::path& data, std::size_t emails,
                                        std::size_t folders);

}  // namespace bench
