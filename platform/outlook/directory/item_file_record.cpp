#include "directory/item_file_record.h"

#include "directory/file_bytes.h"
#include "directory/text_decoding.h"
#include "mapi/format_error.h"
#include "mapi/message_class.h"
#include "msg/item_file.h"

namespace outlook::directory {

store::ItemRecord readItemFileRecord(const std::filesystem::path& file) {
    const std::string bytes = readFileBytes(file);
    try {
        return msg::readItemFile(bytes);
    } catch (const mapi::FormatError& failure) {
        throw cannotReadItemError("el elemento de Outlook " + pathForDisplay(file), failure.what());
    }
}

bool holdsContactItem(const std::filesystem::path& file) {
    try {
        return mapi::itemKindOf(msg::messageClassOf(readFileBytes(file))) ==
               store::ItemKind::Contact;
    } catch (const store::StoreError&) {
        return false;
    } catch (const mapi::FormatError&) {
        return false;
    }
}

}  // namespace outlook::directory
