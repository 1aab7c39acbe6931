#!/usr/bin/python3
"""Cuts the zero bytes off the end of an Outlook data file, to the page, and says so in its header.

    trim_data_file.py FILE

Outlook, and make-pst after it, makes an .ost as large as its first allocation map reaches
(16 MB) however little it holds; the fuzzer reads no input past 1 MB, so its seeds keep only the
pages that hold data, with the header's end-of-file offset (a 64-bit Unicode header's, at 184)
set to their end.
"""
import struct
import sys

PAGE = 4096
END_OF_FILE_AT = 184

path = sys.argv[1]
with open(path, "rb") as f:
    data = bytearray(f.read())
end = (len(data.rstrip(b"\0")) + PAGE - 1) // PAGE * PAGE
del data[end:]
struct.pack_into("<Q", data, END_OF_FILE_AT, end)
with open(path, "wb") as f:
    f.write(data)
