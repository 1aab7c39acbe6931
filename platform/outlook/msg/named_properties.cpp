#include "msg/named_properties.h"

#include <string>

#include "msg/property_stream.h"

namespace outlook::msg {

mapi::NamedPropertyMap readNamedProperties(const std::optional<Storage>& storage) {
    if (!storage) return {};
    // The GUID stream and the entry stream; a storage that has not got them names nothing.
    return mapi::NamedPropertyMap(
        storage->stream(valueStreamName(kGuidStreamTag)).value_or(std::string()),
        storage->stream(valueStreamName(kEntryStreamTag)).value_or(std::string()));
}

}  // namespace outlook::msg
