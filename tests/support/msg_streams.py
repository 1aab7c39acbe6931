#!/usr/bin/env python3
"""What python3-olefile reads from an Outlook item file (.msg), one fact a line:

  clsid GUID                       the root storage's class id
  stream PATH                      every stream, its storages joined by '/'
  header STORAGE HEX               the bytes before a property stream's entries
  prop STORAGE TAG VALUE           each entry of a property stream, the value as read:
                                   text:UTF-8 for strings (8-bit ones through the code page of
                                   PR_MESSAGE_CODEPAGE), hex:… for the rest, one hex:… per
                                   value of a multi-valued one, badsize:… when the entry's size
                                   does not fit its stream
  named LID GUID-INDEX PROPERTY-INDEX   each entry of the named-property map
"""
import struct
import sys

import olefile

PROPS = "__properties_version1.0"


def header_size(path):
    if not path:
        return 32
    return 8


def stream(ole, path):
    return ole.openstream(path).read()


def decode8(data, codepage):
    name = "utf-8" if codepage == 65001 else "cp%d" % codepage
    return data.decode(name)


def properties(ole, storage, codepage):
    prefix = storage + [PROPS]
    data = stream(ole, prefix)
    skip = header_size(storage)
    label = "/".join(storage) or "."
    print("header %s %s" % (label, data[:skip].hex()))
    entries = []
    for offset in range(skip, len(data), 16):
        tag, _flags = struct.unpack_from("<II", data, offset)
        entries.append((tag, data[offset + 8:offset + 16]))
    if not storage:
        for tag, value in entries:
            if tag == 0x3FFD0003:
                codepage = struct.unpack_from("<I", value)[0]
    for tag, value in entries:
        kind = tag & 0xFFFF
        name = storage + ["__substg1.0_%08X" % tag]
        size = struct.unpack_from("<I", value)[0]
        if kind in (0x0002, 0x0003, 0x000B, 0x0014, 0x0040):
            shown = "hex:" + value.hex()
        elif kind == 0x1102:
            lengths = stream(ole, name)
            parts = []
            for i in range(len(lengths) // 8):
                parts.append("hex:" + stream(ole, storage + ["__substg1.0_%08X-%08X" % (tag, i)]).hex())
            shown = ",".join(parts) if size == len(lengths) else "badsize:%d" % size
        else:
            body = stream(ole, name)
            extra = {0x001F: 2, 0x001E: 1}.get(kind, 0)
            if size != len(body) + extra:
                shown = "badsize:%d" % size
            elif kind == 0x001F:
                shown = "text:" + body.decode("utf-16-le")
            elif kind == 0x001E:
                shown = "text:" + decode8(body, codepage or 1252)
            else:
                shown = "hex:" + body.hex()
        print("prop %s %08X %s" % (label, tag, shown.replace("\n", "\\n")))
    return codepage


def main():
    ole = olefile.OleFileIO(sys.argv[1])
    print("clsid " + ole.root.clsid.lower())
    for path in ole.listdir(streams=True, storages=False):
        print("stream " + "/".join(path))
    codepage = properties(ole, [], None)
    for path in ole.listdir(streams=False, storages=True):
        if path[0].startswith("__recip_version1.0_"):
            properties(ole, path, codepage)
    entries = stream(ole, ["__nameid_version1.0", "__substg1.0_00030102"])
    for offset in range(0, len(entries), 8):
        lid, kind, index = struct.unpack_from("<IHH", entries, offset)
        print("named %08X %d %d" % (lid, kind >> 1, index))


main()
