#!/usr/bin/env python3
"""Draws Quorvel's toolbar pictures and program icon as 16-colour PNG files.

Run from the repository root: python3 tools/drawpictures.py
Writes resources/images/: one 16 x 15 picture per toolbar button (plus a @2x copy scaled by
pixel doubling, which Qt picks on high-DPI screens), the 32 x 32 program icon and copies of it
at 16, 22, 24, 48, 64, 128 and 256 pixels with quorvel.svg, the same pixels as squares (the icon sets
of the desktop), and toolbar.png, the nine pictures side by side (144 x 15).
Only the standard library is used.
"""
import math
import os
import struct
import zlib

# The 16 colours of the standard VGA palette, by letter.
PALETTE = {
    'k': (0x00, 0x00, 0x00), 'm': (0x80, 0x00, 0x00), 'g': (0x00, 0x80, 0x00), 'o': (0x80, 0x80, 0x00),
    'n': (0x00, 0x00, 0x80), 'p': (0x80, 0x00, 0x80), 't': (0x00, 0x80, 0x80), 's': (0xC0, 0xC0, 0xC0),
    'd': (0x80, 0x80, 0x80), 'r': (0xFF, 0x00, 0x00), 'l': (0x00, 0xFF, 0x00), 'y': (0xFF, 0xFF, 0x00),
    'b': (0x00, 0x00, 0xFF), 'f': (0xFF, 0x00, 0xFF), 'c': (0x00, 0xFF, 0xFF), 'w': (0xFF, 0xFF, 0xFF),
}
ORDER = 'kmgonptsdrlybfcw'
GROUND = 's'  # light grey

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'images')


def write_png(path, rows):
    """rows: list of strings of palette letters ('.' is the light grey ground)."""
    height = len(rows)
    width = len(rows[0])
    raw = bytearray()
    for row in rows:
        assert len(row) == width, (path, row)
        raw.append(0)
        row = row.replace('.', GROUND)
        for x in range(0, width, 2):
            hi = ORDER.index(row[x])
            lo = ORDER.index(row[x + 1]) if x + 1 < width else 0
            raw.append((hi << 4) | lo)

    def chunk(tag, data):
        c = struct.pack('>I', len(data)) + tag + data
        return c + struct.pack('>I', zlib.crc32(tag + data) & 0xFFFFFFFF)

    plte = b''.join(bytes(PALETTE[ch]) for ch in ORDER)
    png = b'\x89PNG\r\n\x1a\n'
    png += chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 4, 3, 0, 0, 0))
    png += chunk(b'PLTE', plte)
    png += chunk(b'IDAT', zlib.compress(bytes(raw), 9))
    png += chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


def resize(rows, size):
    """Nearest-neighbour resampling to size x size."""
    n = len(rows)
    return [''.join(rows[y * n // size][x * n // size] for x in range(size)) for y in range(size)]


def write_svg(path, rows):
    """The pixels as squares, one rectangle per run of a colour in a row."""
    n = len(rows)
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
           'shape-rendering="crispEdges">' % (n * 8, n * 8, n, n)]
    for y, row in enumerate(rows):
        row = row.replace('.', GROUND)
        x = 0
        while x < len(row):
            end = x
            while end < len(row) and row[end] == row[x]:
                end += 1
            out.append('<rect x="%d" y="%d" width="%d" height="1" fill="#%02x%02x%02x"/>'
                       % ((x, y, end - x) + PALETTE[row[x]]))
            x = end
    out.append('</svg>')
    with open(path, 'w') as f:
        f.write('\n'.join(out) + '\n')


def scale(rows, factor):
    out = []
    for row in rows:
        wide = ''.join(ch * factor for ch in row)
        out.extend([wide] * factor)
    return out


# Toolbar pictures, 16 x 15, in button order.
PICTURES = {
    'select': [
        '................',
        '.....oooooo.....',
        '....oyyyyyyo....',
        '...oyyyykyyyo...',
        '..oyyyyykyyyyo..',
        '..oyyyyykyyyyo..',
        '..oyyyyykyyyyo..',
        '..oyyyyykkkkyo..',
        '..oyyyyyyyyyyo..',
        '..oyyyyyyyyyyo..',
        '...oyyyyyyyyo...',
        '....oyyyyyyo....',
        '.....oooooo.....',
        '.......kk.......',
        '....kkkkkkkk....',
    ],
    'timediff': [
        '................',
        '................',
        '..ooo......ooo..',
        '.oyyyo....oyyyo.',
        'oyykyyo..oyykyyo',
        'oyykyyo..oyykyyo',
        'oyykkyo..oyykyyo',
        'oyyyyyo..okkkyyo',
        '.oyyyo....oyyyo.',
        '..ooo......ooo..',
        '...k........k...',
        '...k........k...',
        '.kkkkkkkkkkkkkk.',
        '................',
        '................',
    ],
    'facts': [
        '................',
        '.kkkkkkkk.......',
        '.kwwwwwwk.......',
        '.kwkkkkwk.......',
        '.kwwwwwwk.......',
        '.kwkkkkkkkkkkk..',
        '.kwwwwkwwwwwwk..',
        '.kwkkkkwkkkkwk..',
        '.kwwwwkwwwwwwk..',
        '.kkkkkkwkkkkwk..',
        '......kwwwwwwk..',
        '......kwkkkwwk..',
        '......kwwwwwwk..',
        '......kkkkkkkk..',
        '................',
    ],
    'citylist': [
        '................',
        '....kkkkkkkk....',
        '..kkyyyyyyyykk..',
        '.kyyyyyyyyyyyyk.',
        '.kkyyyyyyyyyykk.',
        '.kckkkkkkkkkktk.',
        '.kccccccccccttk.',
        '.kcwwwwwwwwwttk.',
        '.kccccccccccttk.',
        '.kcwwwwwwwwwttk.',
        '.kccccccccccttk.',
        '.kcwwwwwwwwwttk.',
        '..kccccccccttk..',
        '....kkkkkkkk....',
        '................',
    ],
    'baseclock': [
        '.....oooooo.....',
        '....oyyyyyyo....',
        '...oyyyykyyyo...',
        '..oyyyyykyyyyo..',
        '..oyyyyykyyyyo..',
        '..oyyyyykkkkyo..',
        '..oyyyyyyyyyyo..',
        '...oyyyyyyyyo...',
        '....oyyyyyyo....',
        '.....oooooo.....',
        '.......kk.......',
        '..krrrrrrrrrrk..',
        '..krrrrrrrrrrk..',
        '.kbbbbbbbbbbbbk.',
        '.kkkkkkkkkkkkkk.',
    ],
    'color': [
        '................',
        '.....kkkkk......',
        '....kllllgk.....',
        '...kllllllgk....',
        '...kllllllgk....',
        '...kglllllgk....',
        '..kkkkggggkkkk..',
        '.kbbbbkkkkrrrrk.',
        'kbbbbbbkkrrrrrrk',
        'kbbbbbbkkrrrrrrk',
        'kbbbbbnkkrrrrrmk',
        'knbbbbnkkmrrrrmk',
        '.knnnnk..kmmmmk.',
        '..kkkk....kkkk..',
        '................',
    ],
    'font': [
        '................',
        '...rrr....bbb...',
        '..r...r..b...b..',
        '..r...r..b......',
        '..r...r..b......',
        '.rrr.rrrbbbb....',
        '..r...r..b......',
        '..r...r..b......',
        '..r...r..b......',
        '..r...r..b......',
        '..r...r..b......',
        '..r...r..b......',
        '.rrr.rrrbbb.....',
        '................',
        '................',
    ],
    'closeclock': [
        '................',
        '.....oooooo.....',
        '....oyyyyyyo....',
        '...oyyyyyyyyo...',
        '..oyyyyyyyyyyo..',
        '..oyyyyyyyyyyo..',
        '..oyyyyyyyyyyo..',
        '..oyyyyyyyyyyo..',
        '..oyyyyyyyyyyo..',
        '..oyyyyyyyyyyo..',
        '...oyyyyyyyyo...',
        '....oyyyyyyo....',
        '.....oooooo.....',
        '.......kk.......',
        '....kkkkkkkk....',
    ],
    'tile': [
        '................',
        '................',
        '.kkkk.kkkk.kkkk.',
        '.kkkk.kkkk.kkkk.',
        '.kkkk.kkkk.kkkk.',
        '................',
        '...kkkk.kkkk....',
        '...kkkk.kkkk....',
        '...kkkk.kkkk....',
        '................',
        '.kkkk.kkkk.kkkk.',
        '.kkkk.kkkk.kkkk.',
        '.kkkk.kkkk.kkkk.',
        '................',
        '................',
    ],
}
BUTTON_ORDER = ['select', 'timediff', 'facts', 'citylist', 'baseclock', 'color', 'font',
                'closeclock', 'tile']

# 3 x 5 digits for the icon's display.
DIGITS = {
    '3': ['yyy', '..y', '.yy', '..y', 'yyy'],
    '4': ['y.y', 'y.y', 'yyy', '..y', '..y'],
    '7': ['yyy', '..y', '..y', '.y.', '.y.'],
    ':': ['.', 'y', '.', 'y', '.'],
}


def draw_icon():
    n = 32
    g = [['c'] * n for _ in range(n)]
    # Ground: cyan above the diagonal, red below it.
    for y in range(n):
        for x in range(n):
            g[y][x] = 'c' if x + y < n else 'r'
    # The globe: white disc, blue meridians and parallels, black rim.
    cx, cy, rad = 15.5, 15.5, 12.5
    for y in range(n):
        for x in range(n):
            dist = math.hypot(x - cx, y - cy)
            if dist <= rad:
                g[y][x] = 'w'
            if rad - 0.2 < dist <= rad + 0.8:
                g[y][x] = 'n'
    # Meridians: one straight, two pairs of half ellipses; parallels: three straight rows.
    for y in range(n):
        dy = y - cy
        if abs(dy) >= rad - 0.5:
            continue
        across = math.sqrt(rad * rad - dy * dy)
        for k in (-0.8, -0.45, 0.0, 0.45, 0.8):
            x = int(math.floor(cx + k * across))
            if g[y][x] == 'w':
                g[y][x] = 'b'
    for y in (9, 16, 23):
        for x in range(n):
            if g[y][x] == 'w':
                g[y][x] = 'b'
    # The digital display at the top left: red frame, black field, yellow 3:47.
    x0, y0, x1, y1 = 0, 0, 17, 9
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            g[y][x] = 'r' if (y in (y0, y1) or x in (x0, x1)) else 'k'
    px = x0 + 2
    for ch in '3:47':
        glyph = DIGITS[ch]
        for gy, line in enumerate(glyph):
            for gx, c in enumerate(line):
                if c != '.':
                    g[y0 + 2 + gy][px + gx] = c
        px += len(glyph[0]) + 1
    # The clock face at the bottom right: yellow disc, olive rim, black hands.
    fx, fy, fr = 25.0, 25.0, 6.3
    for y in range(n):
        for x in range(n):
            dist = math.hypot(x - fx, y - fy)
            if dist <= fr:
                g[y][x] = 'y'
            if fr - 1.0 < dist <= fr:
                g[y][x] = 'o'
    for y in range(20, 26):   # minute hand up to 12
        g[y][25] = 'k'
    for x in range(25, 29):   # hour hand towards 3
        g[25][x] = 'k'
    return [''.join(r) for r in g]


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, rows in PICTURES.items():
        assert len(rows) == 15 and all(len(r) == 16 for r in rows), name
        write_png(os.path.join(OUT, name + '.png'), rows)
        write_png(os.path.join(OUT, name + '@2x.png'), scale(rows, 2))
    strip = [''.join(PICTURES[name][y] for name in BUTTON_ORDER) for y in range(15)]
    write_png(os.path.join(OUT, 'toolbar.png'), strip)
    icon = draw_icon()
    write_png(os.path.join(OUT, 'quorvel.png'), icon)
    for size in (64, 128, 256):
        write_png(os.path.join(OUT, 'quorvel-%d.png' % size), scale(icon, size // 32))
    for size in (16, 22, 24, 48):
        write_png(os.path.join(OUT, 'quorvel-%d.png' % size), resize(icon, size))
    write_svg(os.path.join(OUT, 'quorvel.svg'), icon)


if __name__ == '__main__':
    main()
