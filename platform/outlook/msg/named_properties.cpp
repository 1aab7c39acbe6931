#include "msg/named_properties.h"

#include <string>

namespace outlook::msg {

mapi::NamedPropertyMap readNamedProperties(const std::optional<Storage>& storage) {
    if (!storage) return {};
    return mapi::NamedPropertyMap(storage->stream("__substg1.0_00020102").value_or(std::string()),
                                  storage->stream("__substg1.0_00030102").value_or(std::string()));
}

}  // namespace outlook::msg
