/*
 * Frees each libpff handle once, when its owner is destroyed, and turns libpff's recorded error
 * into one short phrase. The releasing calls pass no error pointer, since a destructor has nobody
 * to report to.
 */
#include "libpff/libpff_handles.h"

#include <array>
#include <new>
#include <string_view>
#include <utility>

namespace outlook::pst {

PffError::~PffError() {
    if (m_error != nullptr) libpff_error_free(&m_error);
}

std::string PffError::text() const {
    if (m_error == nullptr) return "error desconocido de la biblioteca de archivos de datos";
    std::array<char, 4096> buffer{};
    // The backtrace lists the causes innermost first, one per line, each as "function: text.".
    if (libpff_error_backtrace_sprint(m_error, buffer.data(), buffer.size()) <= 0) {
        return "error desconocido de la biblioteca de archivos de datos";
    }
    // With "read_block: cannot read data.\n" at the start of the buffer, the first line loses its
    // prefix and its final full stop, leaving "cannot read data". The cut is at the first ": ", so
    // later colons stay in the text.
    std::string_view all(buffer.data());
    std::string_view line = all.substr(0, all.find('\n'));
    if (const auto colon = line.find(": "); colon != std::string_view::npos) {
        line.remove_prefix(colon + 2);
    }
    while (!line.empty() && (line.back() == '.' || line.back() == '\r' || line.back() == ' ')) {
        line.remove_suffix(1);
    }
    if (line.empty()) return "error desconocido de la biblioteca de archivos de datos";
    return std::string(line);
}

PffFile::PffFile() {
    PffError error;
    if (libpff_file_initialize(&m_file, error.out()) != 1) throw std::bad_alloc();
}

PffFile::~PffFile() {
    // Closing comes before freeing, and is skipped when open never succeeded.
    if (m_open) libpff_file_close(m_file, nullptr);
    libpff_file_free(&m_file, nullptr);
}

bool PffFile::open(const std::string& path, PffError& error) {
    m_open = libpff_file_open(m_file, path.c_str(), LIBPFF_OPEN_READ, error.out()) == 1;
    return m_open;
}

PffItem::~PffItem() {
    reset();
}

// The source is left null, so its destructor frees nothing.
PffItem::PffItem(PffItem&& other) noexcept : m_item(std::exchange(other.m_item, nullptr)) {}

PffItem& PffItem::operator=(PffItem&& other) noexcept {
    if (this != &other) {
        // The item held until now is freed before its pointer is overwritten; the self-move check
        // keeps that from freeing the item being moved.
        reset();
        m_item = std::exchange(other.m_item, nullptr);
    }
    return *this;
}

void PffItem::reset() {
    if (m_item != nullptr) libpff_item_free(&m_item, nullptr);
}

PffRecordSet::~PffRecordSet() {
    if (m_set != nullptr) libpff_record_set_free(&m_set, nullptr);
}

PffRecordEntry::~PffRecordEntry() {
    if (m_entry != nullptr) libpff_record_entry_free(&m_entry, nullptr);
}

}  // namespace outlook::pst
