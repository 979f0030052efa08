#!/usr/bin/env python3
"""Writes small 16-bit modules (New Executable DLLs) and an icon file with
known resources into a folder: the fixtures of the resource reader's unit
tests, the module functions' program tests and the veskar-res tests.

    make_fixtures.py FOLDER

FIXTURE.DLL holds bitmaps, icon and cursor groups, strings, a menu and a
dialog template; its contents are described by the constants below, which
the tests check against. BROKEN.DLL is an MZ file whose NE header lies
beyond its end; KNOPF.ICO an icon file with the images of the group KNOPF;
PE32.DLL a 32-bit library with two icon groups (PROGRAMM and 5).
"""
import os
import struct
import sys

RT_CURSOR, RT_BITMAP, RT_ICON, RT_MENU, RT_DIALOG, RT_STRING = 1, 2, 3, 4, 5, 6
RT_GROUP_CURSOR, RT_GROUP_ICON = 12, 14

# Colours are (red, green, blue).
PALETTE16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
             (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
             (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]

# Bitmaps: name or number -> (bits per pixel, palette, rows top-down of palette
# indexes, or of (r, g, b) for 24 bits).
BITMAPS = {
    "LOGO": (4, PALETTE16, [[9, 10, 12], [0, 15, 7]]),
    7: (24, None, [[(1, 2, 3), (250, 128, 4)], [(0, 0, 0), (255, 255, 255)]]),
    8: (1, [(0, 0, 0), (255, 255, 255)], [[1, 0, 1, 1, 0, 0, 0, 0, 1], [0, 1, 0, 0, 0, 0, 0, 0, 0]]),
    9: (8, [(i, 255 - i, i // 2) for i in range(256)], [[0, 200, 255], [17, 34, 51]]),
}

STRINGS = {1: b"Hallo Welt", 17: b"Siebzehn", 300: b"Dreihundert", 301: "Grüße".encode("cp1252")}


def icon_pixels(size, colours):
    """An icon picture: a diagonal stripe on a frame; index by (x, y)."""
    return [[(x + y) % colours if x in (0, size - 1) or y in (0, size - 1) or x == y else 0
             for x in range(size)] for y in range(size)]


def icon_mask(size):
    """AND mask: the top-right quarter is transparent (1)."""
    return [[1 if x >= size // 2 and y < size // 2 else 0 for x in range(size)] for y in range(size)]


def pack_rows(rows, bits):
    """Rows top-down -> bottom-up DIB rows, each padded to 4 bytes."""
    out = b""
    for row in reversed(rows):
        line = bytearray()
        if bits == 24:
            for r, g, b in row:
                line += bytes((b, g, r))
        else:
            acc, n = 0, 0
            for v in row:
                acc = (acc << bits) | v
                n += bits
                if n == 8:
                    line.append(acc)
                    acc, n = 0, 0
            if n:
                line.append(acc << (8 - n))
        while len(line) % 4:
            line.append(0)
        out += bytes(line)
    return out


def dib(bits, palette, rows, height_factor=1, mask=None):
    width, height = len(rows[0]), len(rows)
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in (palette or []))
    image = pack_rows(rows, bits)
    if mask is not None:
        image += pack_rows(mask, 1)
    header = struct.pack("<IiiHHIIiiII", 40, width, height * height_factor, 1, bits, 0, len(image), 0, 0, 0, 0)
    return header + table + image


# Icon groups: name -> list of (icon id, size, bits); cursor groups: name -> (id, hotspot).
ICON_GROUPS = {"KNOPF": [(1, 16, 4), (2, 32, 4), (5, 32, 1)], 100: [(3, 32, 1)]}
CURSOR_GROUPS = {"ZEIGER": (4, (5, 6))}


def icon_image(size, bits):
    colours = 1 << bits
    palette = PALETTE16[:16] if bits == 4 else [(0, 0, 0), (255, 255, 255)]
    return dib(bits, palette, icon_pixels(size, colours), 2, icon_mask(size))


MENU_ITEMS = [  # (flags, id or None for a popup, text, children)
    (0x10, None, "&Datei", [(0, 101, "&Neu", None), (0, 0, "", None), (0x01, 102, "&Ende", None)]),
    (0x08, 103, "&Fertig", None),
    (0x4000, 104, "&Hilfe", None),
]


def menu_template():
    def items(level):
        out = b""
        for i, (flags, ident, text, children) in enumerate(level):
            if i == len(level) - 1:
                flags |= 0x80
            out += struct.pack("<H", flags)
            if children is None:
                out += struct.pack("<H", ident)
            out += text.encode("cp1252") + b"\0"
            if children is not None:
                out += items(children)
        return out
    return struct.pack("<HH", 0, 0) + items(MENU_ITEMS)


DIALOG = {
    "style": 0x80C80040, "rect": (10, 20, 180, 90), "caption": "Frage", "font": (8, "Helv"),
    "items": [  # (x, y, cx, cy, id, style, class byte or name, text)
        (120, 70, 50, 14, 1, 0x50010001, 0x80, "OK"),
        (40, 10, 100, 12, 10, 0x50810080, 0x81, ""),
        (5, 12, 30, 8, 0xFFFF, 0x50020000, 0x82, "&Name:"),
        (5, 30, 100, 40, 11, 0x50A10003, 0x83, ""),
        (150, 10, 10, 50, 12, 0x50000001, 0x84, ""),
        (5, 72, 100, 50, 13, 0x50210003, 0x85, ""),
        (110, 30, 60, 12, 14, 0x50000000, "MEINKNOPF", "Eigen"),
    ],
}


def dialog_template():
    style = DIALOG["style"]
    x, y, cx, cy = DIALOG["rect"]
    out = struct.pack("<IBhhhh", style, len(DIALOG["items"]), x, y, cx, cy)
    out += b"\0" + b"\0" + DIALOG["caption"].encode("cp1252") + b"\0"
    points, face = DIALOG["font"]
    out += struct.pack("<H", points) + face.encode("cp1252") + b"\0"
    for ix, iy, icx, icy, ident, istyle, cls, text in DIALOG["items"]:
        out += struct.pack("<hhhhHI", ix, iy, icx, icy, ident, istyle)
        out += bytes((cls,)) if isinstance(cls, int) else cls.encode("cp1252") + b"\0"
        out += text.encode("cp1252") + b"\0" + b"\0"
    return out


def string_blocks():
    blocks = {}
    for ident, text in STRINGS.items():
        blocks.setdefault(ident // 16 + 1, [b""] * 16)[ident % 16] = text
    return {block: b"".join(bytes((len(s),)) + s for s in texts) for block, texts in blocks.items()}


def resources():
    """Every resource as (type, name or number, bytes)."""
    res = []
    for name, (bits, palette, rows) in BITMAPS.items():
        res.append((RT_BITMAP, name, dib(bits, palette, rows)))
    for name, images in ICON_GROUPS.items():
        entries = b""
        for ident, size, bits in images:
            data = icon_image(size, bits)
            res.append((RT_ICON, ident, data))
            entries += struct.pack("<BBBBHHIH", size, size, (1 << bits) if bits < 8 else 0, 0, 1, bits, len(data),
                                   ident)
        res.append((RT_GROUP_ICON, name, struct.pack("<HHH", 0, 1, len(images)) + entries))
    for name, (ident, (hx, hy)) in CURSOR_GROUPS.items():
        data = struct.pack("<HH", hx, hy) + icon_image(32, 1)
        res.append((RT_CURSOR, ident, data))
        res.append((RT_GROUP_CURSOR, name, struct.pack("<HHH", 0, 2, 1) +
                    struct.pack("<HHHHIH", 32, 64, 1, 1, len(data), ident)))
    for block, data in string_blocks().items():
        res.append((RT_STRING, block, data))
    res.append((RT_MENU, "HAUPT", menu_template()))
    res.append((RT_DIALOG, "FRAGE", dialog_template()))
    res.append((RT_DIALOG, 42, dialog_template()))
    res.append(("EIGEN", "DATEN", b"eigene Daten"))
    return res


def ne_module(res, shift=4, module_name=b"FIXTURE"):
    """A New Executable library holding `res`, data aligned to 1 << shift."""
    types = []
    for rtype, name, data in res:
        for t in types:
            if t[0] == rtype:
                t[1].append((name, data))
                break
        else:
            types.append((rtype, [(name, data)]))
    # Resource table: shift, type records, end, then the names.
    table_size = 2 + sum(8 + 12 * len(items) for _, items in types) + 2
    names = b""
    name_offsets = {}

    def name_word(name):
        nonlocal names
        if isinstance(name, int):
            return 0x8000 | name
        if name not in name_offsets:
            name_offsets[name] = table_size + len(names)
            names += bytes((len(name),)) + name.encode("cp1252")
        return name_offsets[name]

    resident = bytes((len(module_name),)) + module_name + b"\0\0" + b"\0"
    ne_at = 0x40
    rsrc_at = 0x40  # relative to the NE header
    type_words = [(name_word(t), [(name_word(n), d) for n, d in items]) for t, items in types]
    rsrc_len = table_size + len(names) + 1
    resident_at = rsrc_at + rsrc_len
    after = ne_at + resident_at + len(resident) + 4  # module refs and imported names: empty
    data_at = (after + (1 << shift) - 1) >> shift << shift
    blob = b""
    table = struct.pack("<H", shift)
    for tword, items in type_words:
        table += struct.pack("<HHI", tword, len(items), 0)
        for nword, data in items:
            pos = data_at + len(blob)
            units = (len(data) + (1 << shift) - 1) >> shift
            table += struct.pack("<HHHHI", pos >> shift, units, 0x30, nword, 0)
            blob += data + b"\0" * ((units << shift) - len(data))
    table += struct.pack("<H", 0) + names + b"\0"
    assert len(table) == rsrc_len
    header = bytearray(0x40)
    header[0:2] = b"NE"
    header[2], header[3] = 5, 10
    struct.pack_into("<HH", header, 0x04, resident_at + len(resident), 2)
    struct.pack_into("<H", header, 0x0C, 0x8000 | 0x0001)
    struct.pack_into("<HHH", header, 0x22, rsrc_at, rsrc_at, resident_at)
    struct.pack_into("<HH", header, 0x28, resident_at + len(resident), resident_at + len(resident))
    struct.pack_into("<IHH", header, 0x2C, 0, 0, shift)
    struct.pack_into("<H", header, 0x34, len(res))
    header[0x36] = 2
    struct.pack_into("<H", header, 0x3E, 0x030A)
    mz = bytearray(0x40)
    mz[0:2] = b"MZ"
    struct.pack_into("<I", mz, 0x3C, ne_at)
    body = bytes(mz) + bytes(header) + table + resident + b"\0\0\0\0"
    body += b"\0" * (data_at - len(body))
    return body + blob


def pe_module(res):
    """A 32-bit Portable Executable library holding `res` in a .rsrc section:
    type, name and language levels, named entries first, names as counted
    UTF-16 strings."""
    section_rva, file_at = 0x1000, 0x200
    types = {}
    for rtype, name, data in res:
        types.setdefault(rtype, []).append((name, data))

    def ordered(keys):  # named entries first, then numbers ascending
        return sorted(keys, key=lambda k: (isinstance(k, int), k))

    # Layout: the directories, then the data entries, the names, the data.
    dirs_size = 16 + 8 * len(types) + sum(16 + 8 * len(items) + len(items) * (16 + 8) for items in types.values())
    entries_at = dirs_size
    names_at = entries_at + 16 * len(res)
    name_blob = b""
    name_offsets = {}

    def name_field(name):
        nonlocal name_blob
        if isinstance(name, int):
            return name
        if name not in name_offsets:
            name_offsets[name] = names_at + len(name_blob)
            text = name.encode("utf-16-le")
            name_blob += struct.pack("<H", len(name)) + text
        return 0x80000000 | name_offsets[name]

    for t in types:  # names are placed before their offsets are needed
        name_field(t)
        for n, _ in types[t]:
            name_field(n)
    data_at = (names_at + len(name_blob) + 3) & ~3
    out = bytearray(data_at)
    blob = b""
    entry = 0

    def directory(at, children):
        named = sum(1 for k, _ in children if not isinstance(k, int))
        struct.pack_into("<IIHHHH", out, at, 0, 0, 0, 0, named, len(children) - named)
        for i, (key, target) in enumerate(children):
            struct.pack_into("<II", out, at + 16 + 8 * i, name_field(key), target)

    at = 16 + 8 * len(types)
    type_children = []
    for t in ordered(types):
        items = dict(types[t])
        name_dir = at
        at += 16 + 8 * len(items)
        name_children = []
        for n in ordered(items):
            lang_dir = at
            at += 16 + 8
            data = items[n]
            entry_at = entries_at + 16 * entry
            entry += 1
            struct.pack_into("<IIII", out, entry_at, section_rva + data_at + len(blob), len(data), 0, 0)
            blob += data + b"\0" * (-len(data) % 4)
            directory(lang_dir, [(0x407, entry_at)])
            name_children.append((n, 0x80000000 | lang_dir))
        directory(name_dir, name_children)
        type_children.append((t, 0x80000000 | name_dir))
    directory(0, type_children)
    out[names_at:names_at + len(name_blob)] = name_blob
    rsrc = bytes(out) + blob
    raw_size = (len(rsrc) + 0x1FF) & ~0x1FF
    optional = bytearray(0xE0)
    struct.pack_into("<H", optional, 0, 0x10B)
    struct.pack_into("<I", optional, 92, 16)
    struct.pack_into("<II", optional, 96 + 8 * 2, section_rva, len(rsrc))
    coff = struct.pack("<HHIIIHH", 0x14C, 1, 0, 0, 0, len(optional), 0x2102)
    section = b".rsrc\0\0\0" + struct.pack("<IIIIIIHHI", len(rsrc), section_rva, raw_size, file_at, 0, 0, 0, 0,
                                            0x40000040)
    mz = bytearray(0x40)
    mz[0:2] = b"MZ"
    struct.pack_into("<I", mz, 0x3C, 0x40)
    head = bytes(mz) + b"PE\0\0" + coff + bytes(optional) + section
    return head + b"\0" * (file_at - len(head)) + rsrc + b"\0" * (raw_size - len(rsrc))


def pe_resources():
    """PE32.DLL: two icon groups (by name and by number) with their images."""
    res = []
    for name, ident in (("PROGRAMM", 21), (5, 22)):
        data = icon_image(32, 4)
        res.append((RT_ICON, ident, data))
        res.append((RT_GROUP_ICON, name, struct.pack("<HHH", 0, 1, 1) +
                    struct.pack("<BBBBHHIH", 32, 32, 16, 0, 1, 4, len(data), ident)))
    return res


def icon_file():
    """KNOPF.ICO: the images of the group KNOPF as an icon file."""
    images = [(size, bits, icon_image(size, bits)) for _, size, bits in ICON_GROUPS["KNOPF"]]
    out = struct.pack("<HHH", 0, 1, len(images))
    at = 6 + 16 * len(images)
    for size, bits, data in images:
        out += struct.pack("<BBBBHHII", size, size, (1 << bits) if bits < 8 else 0, 0, 1, bits, len(data), at)
        at += len(data)
    return out + b"".join(data for _, _, data in images)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_fixtures.py FOLDER")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    files = {
        "FIXTURE.DLL": ne_module(resources()),
        "SHIFT0.DLL": ne_module([(RT_STRING, 1, string_blocks()[1])], shift=0, module_name=b"SHIFT0"),
        "BROKEN.DLL": ne_module(resources())[:0x60],
        "KNOPF.ICO": icon_file(),
        "TEXT.DLL": b"no module at all\r\n",
        "PE32.DLL": pe_module(pe_resources()),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
