#pragma once

#include <libpff.h>

#include <string>

#include "mapi/format_error.h"

// Owners of libpff's handles. libpff reports every failure through a libpff_error_t that the
// caller must free; items it hands out are copies that the caller frees, while record sets and
// record entries stay owned by their item (freeing them only drops the reference), so those must
// never outlive the item they came from.
namespace outlook::pst {

// A libpff call that failed; what() is libpff's reason, for the caller to put in context. To the
// backend it is one more way a file's structures can fail to read.
class PffFailure : public mapi::FormatError {
public:
    using mapi::FormatError::FormatError;
};

// The error out-parameter of one libpff call; pass out() to the call, read text() after it failed.
class PffError {
public:
    PffError() = default;
    ~PffError();
    PffError(const PffError&) = delete;
    PffError& operator=(const PffError&) = delete;

    libpff_error_t** out() { return &m_error; }
    // The innermost cause libpff recorded, without its function-name prefix; a generic phrase
    // when it recorded none.
    std::string text() const;

private:
    libpff_error_t* m_error = nullptr;
};

// An opened (or merely initialised) libpff file; closed and freed on destruction.
class PffFile {
public:
    PffFile();  // throws std::bad_alloc when libpff cannot initialise
    ~PffFile();
    PffFile(const PffFile&) = delete;
    PffFile& operator=(const PffFile&) = delete;

    libpff_file_t* get() const { return m_file; }
    // libpff_file_open read-only; false with the reason in error.
    bool open(const std::string& path, PffError& error);

private:
    libpff_file_t* m_file = nullptr;
    bool m_open = false;
};

// An item (folder, message, message store) that the caller owns; freed on destruction. It reads
// through its file, so it must be destroyed before the PffFile it came from.
class PffItem {
public:
    PffItem() = default;
    ~PffItem();
    PffItem(PffItem&& other) noexcept;
    PffItem& operator=(PffItem&& other) noexcept;
    PffItem(const PffItem&) = delete;
    PffItem& operator=(const PffItem&) = delete;

    libpff_item_t* get() const { return m_item; }
    libpff_item_t** out() { return &m_item; }
    explicit operator bool() const { return m_item != nullptr; }

private:
    void reset();
    libpff_item_t* m_item = nullptr;
};

// A record set borrowed from an item: libpff keeps it with the item's property table.
class PffRecordSet {
public:
    PffRecordSet() = default;
    ~PffRecordSet();
    PffRecordSet(const PffRecordSet&) = delete;
    PffRecordSet& operator=(const PffRecordSet&) = delete;

    libpff_record_set_t* get() const { return m_set; }
    libpff_record_set_t** out() { return &m_set; }

private:
    libpff_record_set_t* m_set = nullptr;
};

// A record entry borrowed from a record set, valid as long as the item is.
class PffRecordEntry {
public:
    PffRecordEntry() = default;
    ~PffRecordEntry();
    PffRecordEntry(const PffRecordEntry&) = delete;
    PffRecordEntry& operator=(const PffRecordEntry&) = delete;

    libpff_record_entry_t* get() const { return m_entry; }
    libpff_record_entry_t** out() { return &m_entry; }

private:
    libpff_record_entry_t* m_entry = nullptr;
};

}  // namespace outlook::pst
