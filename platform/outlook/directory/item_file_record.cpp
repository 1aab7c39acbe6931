#include "directory/item_file_record.h"

#include "directory/file_bytes.h"
#include "directory/text_decoding.h"
#include "mapi/format_error.h"
#include "mapi/message_class.h"
#include "msg/item_file.h"
#include "store/file_reading.h"
#include "store/store_texts.h"

namespace outlook::directory {

store::ItemRecord readItemFileRecord(const std::filesystem::path& file) {
    // Opened here first for the system's reason when it cannot be (the item file reader only
    // says that it cannot); libgsf then reads only the streams the record asks for.
    const store::ReadOnlyFile open(file);
    if (open.error()) throw cannotReadError(file, store::systemErrorText(open.error()));
    try {
        return msg::readItemFileAt(file);
    } catch (const mapi::FormatError& failure) {
        throw cannotReadItemError("el elemento de Outlook " + pathForDisplay(file), failure.what());
    }
}

bool holdsContactItem(const std::filesystem::path& file) {
    try {
        return mapi::itemKindOf(msg::messageClassAt(file)) == store::ItemKind::Contact;
    } catch (const store::StoreError&) {
        return false;
    } catch (const mapi::FormatError&) {
        return false;
    }
}

}  // namespace outlook::directory
