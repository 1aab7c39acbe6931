#include "support/msg/item_file_writer.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>

#include <cstdio>
#include <stdexcept>

namespace msg_test {

namespace tags = outlook::mapi::tags;

namespace {

void append(std::string& out, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

bool isFixed(std::uint16_t type) {
    return type == tags::kTypeInt16 || type == tags::kTypeInt32 || type == tags::kTypeBoolean ||
           type == tags::kTypeInt64 || type == tags::kTypeTime;
}

std::string utf16(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        std::uint32_t code = c;
        std::size_t length = 1;
        if (c >= 0xF0) {
            code = c & 0x07;
            length = 4;
        } else if (c >= 0xE0) {
            code = c & 0x0F;
            length = 3;
        } else if (c >= 0xC0) {
            code = c & 0x1F;
            length = 2;
        }
        for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (utf8[i + k] & 0x3F);
        i += length;
        if (code >= 0x10000) {
            code -= 0x10000;
            append(out, 0xD800 + (code >> 10), 2);
            append(out, 0xDC00 + (code & 0x3FF), 2);
        } else {
            append(out, code, 2);
        }
    }
    return out;
}

void writeStream(GsfOutfile* parent, const std::string& name, const std::string& bytes) {
    GsfOutput* child = gsf_outfile_new_child(parent, name.c_str(), FALSE);
    gsf_output_write(child, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
    gsf_output_close(child);
    g_object_unref(child);
}

std::string streamName(const Property& property) {
    char name[32];
    std::snprintf(name, sizeof name, "__substg1.0_%04X%04X", unsigned(property.id),
                  unsigned(property.type));
    return name;
}

// Writes the value streams and returns the property stream's entries.
std::string writeValues(GsfOutfile* storage, const std::vector<Property>& properties) {
    std::string entries;
    for (const Property& property : properties) {
        append(entries, (std::uint32_t(property.id) << 16) | property.type, 4);
        append(entries, 0x6, 4);  // readable and writable
        if (isFixed(property.type)) {
            std::string value = property.bytes;
            value.resize(8, '\0');
            entries += value;
        } else {
            if (!property.withoutStream) writeStream(storage, streamName(property), property.bytes);
            const std::size_t terminator = property.type == tags::kTypeUnicode   ? 2
                                           : property.type == tags::kTypeString8 ? 1
                                                                                 : 0;
            append(entries, property.bytes.size() + terminator, 4);
            append(entries, 0, 4);
        }
    }
    return entries;
}

void writeNameMap(GsfOutfile* root, const std::vector<Named>& named) {
    GsfOutput* storage = gsf_outfile_new_child(root, "__nameid_version1.0", TRUE);
    std::string guids;
    std::string entries;
    for (std::size_t i = 0; i < named.size(); ++i) {
        guids.append(reinterpret_cast<const char*>(named[i].name.propertySet.data()), 16);
        append(entries, named[i].name.lid, 4);
        const std::uint32_t guidIndex = 3 + i;
        const std::uint32_t propertyIndex = named[i].property.id - 0x8000u;
        append(entries, (propertyIndex << 16) | (guidIndex << 1), 4);
    }
    writeStream(GSF_OUTFILE(storage), "__substg1.0_00020102", guids);
    writeStream(GSF_OUTFILE(storage), "__substg1.0_00030102", entries);
    writeStream(GSF_OUTFILE(storage), "__substg1.0_00040102", "");
    gsf_output_close(storage);
    g_object_unref(storage);
}

}  // namespace

Property unicode(std::uint16_t id, std::string_view utf8) {
    return {id, static_cast<std::uint16_t>(tags::kTypeUnicode), utf16(utf8)};
}

Property string8(std::uint16_t id, std::string_view bytes) {
    return {id, static_cast<std::uint16_t>(tags::kTypeString8), std::string(bytes)};
}

Property int32(std::uint16_t id, std::uint32_t value) {
    std::string bytes;
    append(bytes, value, 4);
    return {id, static_cast<std::uint16_t>(tags::kTypeInt32), bytes};
}

Property binary(std::uint16_t id, std::string_view bytes) {
    return {id, static_cast<std::uint16_t>(tags::kTypeBinary), std::string(bytes)};
}

std::string write(const ItemFile& file) {
    GsfOutput* sink = gsf_output_memory_new();
    GsfOutfile* root = gsf_outfile_msole_new(sink);

    std::vector<Property> properties = file.properties;
    for (const Named& named : file.named) properties.push_back(named.property);
    std::string header(32, '\0');
    header[16] = static_cast<char>(file.attachments.size());  // attachment count
    std::string stream = header + writeValues(root, properties);
    writeStream(root, "__properties_version1.0", file.propertyStream.value_or(stream));
    if (!file.withoutNameMap) writeNameMap(root, file.named);
    for (std::size_t i = 0; i < file.attachments.size(); ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "__attach_version1.0_#%08zX", i);
        GsfOutput* storage = gsf_outfile_new_child(root, name, TRUE);
        const std::string entries = writeValues(GSF_OUTFILE(storage), file.attachments[i]);
        writeStream(GSF_OUTFILE(storage), "__properties_version1.0",
                    std::string(8, '\0') + entries);
        gsf_output_close(storage);
        g_object_unref(storage);
    }
    gsf_output_close(GSF_OUTPUT(root));
    g_object_unref(root);
    const auto* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink));
    std::string out(reinterpret_cast<const char*>(bytes), gsf_output_size(sink));
    // Closing the root closed the sink too.
    g_object_unref(sink);
    if (out.empty()) throw std::runtime_error("libgsf wrote no compound file");
    return out;
}

std::string mailFile(std::string_view messageClass, std::string_view subject,
                     std::string_view sender, std::string_view body) {
    ItemFile file;
    file.properties = {unicode(tags::kMessageClass, messageClass), unicode(tags::kSubject, subject),
                       unicode(tags::kSenderName, sender), unicode(tags::kBody, body)};
    return write(file);
}

}  // namespace msg_test
