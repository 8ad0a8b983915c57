#!/usr/bin/env python3
"""Draws Quorvel's toolbar pictures and program icon as 16-colour PNG files.

Run from the repository root: python3 tools/drawpictures.py
Writes resources/images/: one 16 x 15 picture per toolbar button, as pixels and as an SVG
drawing of the same picture in lines and shapes (the program renders it for screens of more
than one device pixel to a pixel, so the pictures stay sharp at any scale); the 32 x 32 program
icon and copies of it at 16, 22, 24, 48, 64, 128 and 256 pixels with quorvel.svg, its drawing (the
icon sets of the desktop), and toolbar.png, the nine pictures side by side (144 x 15).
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


def hexcolour(letter):
    return '#%02x%02x%02x' % PALETTE[letter]


# The toolbar pictures as drawings on the same 16 x 15 grid: a pixel (x, y) of the bitmaps covers
# the square from (x, y) to (x + 1, y + 1), so a one-pixel line runs along x + 0.5.
def clock_face(cx, cy, rx, ry):
    return ('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="{y}" stroke="{o}"/>' % (cx, cy, rx - 0.5, ry - 0.5))


def stroke(points, colour='k'):
    return '<polyline points="%s" fill="none" stroke="{%s}"/>' % (points, colour)


def rect(x, y, w, h, colour):
    return '<rect x="%g" y="%g" width="%g" height="%g" fill="{%s}"/>' % (x, y, w, h, colour)


VECTORS = {
    'select': [
        clock_face(8, 7, 6, 6),
        stroke('8.5,3 8.5,7.5 12,7.5'),
        rect(7, 13, 2, 1, 'k'), rect(4, 14, 8, 1, 'k'),
    ],
    'timediff': [
        clock_face(3.5, 6, 3.5, 4), clock_face(12.5, 6, 3.5, 4),
        stroke('3.5,4 3.5,6.5 5,6.5'), stroke('12.5,4 12.5,7.5 10,7.5'),
        rect(3, 10, 1, 2, 'k'), rect(12, 10, 1, 2, 'k'), rect(1, 12, 14, 1, 'k'),
    ],
    'facts': [
        '<rect x="1.5" y="1.5" width="7" height="8" fill="{w}" stroke="{k}"/>',
        stroke('3,3.5 7,3.5'), stroke('3,7.5 6,7.5'),
        '<rect x="6.5" y="5.5" width="7" height="8" fill="{w}" stroke="{k}"/>',
        stroke('8,7.5 12,7.5'), stroke('8,9.5 12,9.5'), stroke('8,11.5 11,11.5'),
    ],
    'citylist': [
        '<path d="M1.5,3.5 V11 Q1.5,13.5 8,13.5 Q14.5,13.5 14.5,11 V3.5 Z" fill="{c}" stroke="{k}"/>',
        '<path d="M12,5 H14 V11 Q14,12.5 12,13 Z" fill="{t}"/>',
        rect(3, 7, 9, 1, 'w'), rect(3, 9, 9, 1, 'w'), rect(3, 11, 9, 1, 'w'),
        '<ellipse cx="8" cy="3.2" rx="6.5" ry="2" fill="{y}" stroke="{k}"/>',
    ],
    'baseclock': [
        clock_face(8, 5, 6, 5),
        stroke('8.5,2 8.5,5.5 12,5.5'),
        rect(7, 10, 2, 1, 'k'),
        '<rect x="2.5" y="11" width="11" height="2" fill="{r}" stroke="{k}" stroke-width="1"/>',
        rect(1, 13, 14, 1, 'b'), rect(1, 13, 1, 1, 'k'), rect(14, 13, 1, 1, 'k'), rect(1, 14, 14, 1, 'k'),
    ],
    'color': [
        '<circle cx="4" cy="10" r="3.5" fill="{b}" stroke="{k}"/>',
        '<path d="M1.2,11.5 A3,3 0 0 0 6,12.8" fill="none" stroke="{n}"/>',
        '<circle cx="12" cy="10" r="3.5" fill="{r}" stroke="{k}"/>',
        '<path d="M10,12.8 A3,3 0 0 0 14.8,11.5" fill="none" stroke="{m}"/>',
        '<circle cx="7.5" cy="4.5" r="3.5" fill="{l}" stroke="{k}"/>',
        '<path d="M9.9,2.6 A3,3 0 0 1 8.5,7.3" fill="none" stroke="{g}"/>',
    ],
    'font': [
        '<path d="M2.5,13 V3 Q2.5,1.5 4.5,1.5 Q6.5,1.5 6.5,3 V13" fill="none" stroke="{r}"/>',
        stroke('1,5.5 4,5.5', 'r'), stroke('5,5.5 8,5.5', 'r'),
        stroke('1,12.5 4,12.5', 'r'), stroke('5,12.5 8,12.5', 'r'),
        '<path d="M9.5,13 V3 Q9.5,1.5 11.5,1.5 Q13.5,1.5 13.5,3 V4" fill="none" stroke="{b}"/>',
        stroke('8,5.5 12,5.5', 'b'), stroke('8,12.5 11,12.5', 'b'),
    ],
    'closeclock': [
        clock_face(8, 7, 6, 6),
        rect(7, 13, 2, 1, 'k'), rect(4, 14, 8, 1, 'k'),
    ],
    'tile': [rect(x, y, 4, 3, 'k') for y in (2, 10) for x in (1, 6, 11)]
            + [rect(x, 6, 4, 3, 'k') for x in (3, 8)],
}


def vector_svg(path, shapes, width, height):
    colours = {letter: hexcolour(letter) for letter in PALETTE}
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
           % (width, height, width, height),
           '<rect width="%d" height="%d" fill="%s"/>' % (width, height, hexcolour(GROUND))]
    out += [shape.format(**colours) for shape in shapes]
    out.append('</svg>')
    with open(path, 'w') as f:
        f.write('\n'.join(out) + '\n')


def icon_svg(path):
    """The program icon drawn: the same ground, globe, display and clock face as its pixels."""
    c = {letter: hexcolour(letter) for letter in PALETTE}
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32">',
           '<path d="M0,0 H32 L0,32 Z" fill="%s"/>' % c['c'],
           '<path d="M32,0 V32 H0 Z" fill="%s"/>' % c['r'],
           '<circle cx="16" cy="16" r="12.5" fill="%s"/>' % c['w'],
           '<g fill="none" stroke="%s" stroke-width="1">' % c['b']]
    for k in (0.45, 0.8):
        out.append('<ellipse cx="16" cy="16" rx="%g" ry="12.5"/>' % (12.5 * k))
    out.append('<line x1="16" y1="3.5" x2="16" y2="28.5"/>')
    for y in (9.5, 16.5, 23.5):
        # Each parallel ends at the globe's rim.
        half = math.sqrt(12.5 ** 2 - (y - 16) ** 2)
        out.append('<line x1="%.2f" y1="%g" x2="%.2f" y2="%g"/>' % (16 - half, y, 16 + half, y))
    out.append('</g>')
    out.append('<circle cx="16" cy="16" r="12.8" fill="none" stroke="%s" stroke-width="1"/>' % c['n'])
    out.append('<rect x="0.5" y="0.5" width="17" height="9" fill="%s" stroke="%s"/>' % (c['k'], c['r']))
    px = 2
    for ch in '3:47':
        glyph = DIGITS[ch]
        for gy, line in enumerate(glyph):
            for gx, letter in enumerate(line):
                if letter != '.':
                    out.append('<rect x="%d" y="%d" width="1" height="1" fill="%s"/>' % (px + gx, 2 + gy, c[letter]))
        px += len(glyph[0]) + 1
    out.append('<circle cx="25.5" cy="25.5" r="5.8" fill="%s" stroke="%s"/>' % (c['y'], c['o']))
    out.append('<polyline points="25.5,20.5 25.5,25.5 29,25.5" fill="none" stroke="%s"/>' % c['k'])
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
        vector_svg(os.path.join(OUT, name + '.svg'), VECTORS[name], 16, 15)
    strip = [''.join(PICTURES[name][y] for name in BUTTON_ORDER) for y in range(15)]
    write_png(os.path.join(OUT, 'toolbar.png'), strip)
    icon = draw_icon()
    write_png(os.path.join(OUT, 'quorvel.png'), icon)
    for size in (64, 128, 256):
        write_png(os.path.join(OUT, 'quorvel-%d.png' % size), scale(icon, size // 32))
    for size in (16, 22, 24, 48):
        write_png(os.path.join(OUT, 'quorvel-%d.png' % size), resize(icon, size))
    icon_svg(os.path.join(OUT, 'quorvel.svg'))


if __name__ == '__main__':
    main()
