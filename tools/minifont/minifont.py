#!/usr/bin/env python3
"""Draws the built-in 8-point "mini" font and writes engine/content/MiniBitmapFontData.cpp.

Each glyph is drawn below as rows of '#' (opaque white) and '.' (transparent), with its y offset from
the top of the line (the baseline is at 7). Accented letters are composed from a base letter and a
mark. Glyphs are packed into fixed shelves of a 128 x 64 bitmap with one free pixel around each; a
few glyphs keep fixed places. The bitmap is stored as a zlib stream of ARGB pixels, as big-endian
32-bit words. Run: python3 tools/minifont/minifont.py > engine/content/MiniBitmapFontData.cpp
"""
import sys
import zlib

W, H = 128, 64
SHELVES = [1, 11, 19, 27, 33, 39, 45, 51]  # tops; the space sits alone at y 56
SHELF_HEIGHT = {1: 9, 11: 7, 19: 7, 27: 5, 33: 5, 39: 5, 45: 5, 51: 4}

# char: (yoffset, rows, [xadvance], [xoffset])
G = {
    'A': (2, "..#../.#.#./#...#/#####/#...#"),
    'B': (2, "####./#...#/####./#...#/####."),
    'C': (2, ".####/#..../#..../#..../.####"),
    'D': (2, "####./#...#/#...#/#...#/####."),
    'E': (2, "#####/#..../####./#..../#####"),
    'F': (2, "#####/#..../####./#..../#...."),
    'G': (2, ".####/#..../#..##/#...#/.####"),
    'H': (2, "#...#/#...#/#####/#...#/#...#"),
    'I': (2, "###/.#./.#./.#./###"),
    'J': (2, "....#/....#/....#/#...#/.###."),
    'K': (2, "#...#/#..#./###../#..#./#...#"),
    'L': (2, "#..../#..../#..../#..../#####"),
    'M': (2, "#...#/##.##/#.#.#/#...#/#...#"),
    'N': (2, "#...#/##..#/#.#.#/#..##/#...#"),
    'O': (2, ".###./#...#/#...#/#...#/.###."),
    'P': (2, "####./#...#/####./#..../#...."),
    'Q': (2, ".###./#...#/#.#.#/#..#./.##.#"),
    'R': (2, "####./#...#/####./#..#./#...#"),
    'S': (2, ".####/#..../.###./....#/####."),
    'T': (2, "#####/..#../..#../..#../..#.."),
    'U': (2, "#...#/#...#/#...#/#...#/.###."),
    'V': (2, "#...#/#...#/#...#/.#.#./..#.."),
    'W': (2, "#...#/#...#/#.#.#/##.##/#...#"),
    'X': (2, "#...#/.#.#./..#../.#.#./#...#"),
    'Y': (2, "#...#/.#.#./..#../..#../..#.."),
    'Z': (2, "#####/...#./..#../.#.../#####"),
    'a': (3, ".###/#..#/#..#/.###"),
    'b': (2, "#.../###./#..#/#..#/###."),
    'c': (3, ".###/#.../#.../.###"),
    'd': (2, "...#/.###/#..#/#..#/.###"),
    'e': (3, ".##./####/#.../.###"),
    'f': (2, ".##/#../##./#../#.."),
    'g': (3, ".###/#..#/#..#/.###/...#/###."),
    'h': (2, "#.../###./#..#/#..#/#..#"),
    'i': (2, "#/./#/#/#"),
    'j': (2, ".#/../.#/.#/.#/.#/#."),
    'k': (2, "#.../#..#/###./#.#./#..#"),
    'l': (2, "#./#./#./#./.#"),
    'm': (3, "###.##./#..#..#/#..#..#/#..#..#"),
    'n': (3, "###./#..#/#..#/#..#"),
    'o': (3, ".##./#..#/#..#/.##."),
    'p': (3, "###./#..#/#..#/###./#.../#..."),
    'q': (3, ".###/#..#/#..#/.###/...#/...#"),
    'r': (3, "#.##/##../#.../#..."),
    's': (3, ".###/##../..##/###."),
    't': (2, ".#./###/.#./.#./..#"),
    'u': (3, "#..#/#..#/#..#/.###"),
    'v': (3, "#..#/#..#/.##./.##."),
    'w': (3, "#...#/#.#.#/#.#.#/.#.#."),
    'x': (3, "#..#/.##./.##./#..#"),
    'y': (3, "#..#/#..#/#..#/.###/...#/###."),
    'z': (3, "####/..#./.#../####"),
    '0': (2, ".###./#..##/#.#.#/##..#/.###."),
    '1': (2, ".#./##./.#./.#./###"),
    '2': (2, "###./...#/.##./#.../####"),
    '3': (2, "###./...#/.##./...#/###."),
    '4': (2, "#..#/#..#/####/...#/...#"),
    '5': (2, "####/#.../###./...#/###."),
    '6': (2, ".##./#.../###./#..#/.##."),
    '7': (2, "####/...#/..#./.#../.#.."),
    '8': (2, ".##./#..#/.##./#..#/.##."),
    '9': (2, ".##./#..#/.###/...#/.##."),
    '!': (2, "#/#/#/./#", 2),
    '"': (2, "#.#/#.#", 4),
    '#': (2, ".#.#./#####/.#.#./#####/.#.#."),
    '$': (1, "..#../.####/#.#../.###./..#.#/####./..#.."),
    '%': (2, "##..#/##.#./..#../.#.##/#..##"),
    '&': (2, ".#../#.#./.#.#/#.#./.#.#"),
    "'": (2, "#/#", 2),
    '(': (2, ".#/#./#./#./.#", 3),
    ')': (2, "#./.#/.#/.#/#.", 3),
    '*': (2, "#.#/.#./#.#", 4),
    '+': (3, ".#./###/.#.", 4),
    ',': (6, ".#/#.", 3),
    '-': (4, "###", 4),
    '.': (6, "#", 2),
    '/': (2, "..#/..#/.#./#../#..", 4),
    ':': (3, "#/./#", 4, 1),
    ';': (3, ".#/../.#/#.", 3),
    '<': (2, "..#/.#./#../.#./..#", 4),
    '=': (3, "###/.../###", 4),
    '>': (2, "#../.#./..#/.#./#..", 4),
    '?': (2, "###./...#/.##./..../.#..", 5),
    '@': (2, ".###./#.###/#.#.#/#.##./.####"),
    '[': (2, "##/#./#./#./##", 3),
    '\\': (2, "#../#../.#./..#/..#", 4),
    ']': (2, "##/.#/.#/.#/##", 3),
    '^': (2, ".#./#.#", 4),
    '_': (7, "#####", 6),
    '`': (2, "#./.#", 3),
    '{': (2, ".##/.#./#../.#./.##", 4),
    '|': (2, "#/#/#/#/#/#", 2),
    '}': (2, "##./.#./..#/.#./##.", 4),
    '~': (3, ".#.#/#.#.", 5),
    '\u20ac': (2, "..###./.#..../#####./.#..../..###."),
    '\u00a1': (2, "#/./#/#/#", 2),
    '\u00a2': (2, ".#./###/#../###/.#.", 4),
    '\u00a3': (2, ".##./#.../###./#.../####"),
    '\u00a4': (3, "#..#/.##./.##./#..#"),
    '\u00a5': (2, "#.#/#.#/.#./###/.#.", 4),
    '\u00a6': (2, "#/#/./#/#", 2),
    '\u00a7': (1, ".##/#../.#./#.#/.#./..#/##.", 4),
    '\u00a8': (2, "#.#", 4),
    '\u00a9': (2, ".###./#.#.#/##..#/#.#.#/.###."),
    '\u00aa': (2, ".##/#.#/.##/...", 4),
    '\u00ab': (3, ".#.#/#.#./.#.#", 5),
    '\u00ac': (4, "###/..#", 4),
    '\u00ad': (4, "##", 3),
    '\u00ae': (2, ".###./#.#.#/#..##/#.#.#/.###."),
    '\u00af': (1, "###", 4),
    '\u00b0': (2, ".#./#.#/.#.", 4),
    '\u00b1': (2, ".#./###/.#./.../###", 4),
    '\u00b2': (1, "##./..#/.#./###", 4),
    '\u00b3': (1, "##./.##/..#/##.", 4),
    '\u00b4': (2, ".#/#.", 3),
    '\u00b5': (3, "#..#/#..#/#..#/###./#...", 5),
    '\u00b6': (2, ".###/##.#/.#.#/...#/...#", 5),
    '\u00b7': (4, "#", 2),
    '\u00b8': (7, ".#/#.", 3),
    '\u00b9': (1, ".#/##/.#/.#", 3),
    '\u00ba': (2, ".#./#.#/.#./...", 4),
    '\u00bb': (3, "#.#./.#.#/#.#.", 5),
    '\u00bc': (1, "#...#/#..#./..#../.#.#./#..##/....#", 6),
    '\u00bd': (1, "#...#/#..#./..#../.#.##/#...#/...##", 6),
    '\u00be': (1, "##..#/.#.#./#.#../.#.#./#..##/....#", 6),
    '\u00bf': (2, ".#../..../.##./#.../.###", 5),
    '\u00c6': (2, ".####/#.#../#####/#.#../#.###", 6),
    '\u00d0': (2, ".###./.#..#/###.#/.#..#/.###.", 6, -1),
    '\u00d7': (3, "#.#/.#./#.#", 4),
    '\u00d8': (2, ".####/#..##/#.#.#/##..#/####."),
    '\u00de': (2, "#.../###./#..#/###./#...", 5),
    '\u00df': (2, ".##./#..#/#.#./#..#/#.#.", 5),
    '\u00e6': (3, ".#.#./#.###/#.#../.#.##", 6),
    '\u00f0': (2, ".##./...#/.###/#..#/.##.", 5),
    '\u00f7': (2, ".#./.../###/.../.#.", 4),
    '\u00f8': (3, ".###/#.##/##.#/###.", 5),
    '\u00fe': (2, "#.../###./#..#/#..#/###./#...", 5),
}

# Marks over a letter: rows, centred over the base; height counts toward the glyph above the letter.
MARKS = {
    'grave': ["#.", ".#"], 'acute': [".#", "#."], 'circ': [".#.", "#.#"], 'tilde': [".#.#", "#.#."],
    'uml': ["#.#"], 'ring': [".#.", "#.#", ".#."],
}
MARKS_SHORT = {'grave': ["#"], 'acute': ["#"], 'circ': ["#.#"], 'tilde': ["###"], 'uml': ["#.#"], 'ring': ["#"]}

COMPOSED = {
    0xC0: ('A', 'grave'), 0xC1: ('A', 'acute'), 0xC2: ('A', 'circ'), 0xC3: ('A', 'tilde'), 0xC4: ('A', 'uml'),
    0xC5: ('A', 'ring'), 0xC8: ('E', 'grave'), 0xC9: ('E', 'acute'), 0xCA: ('E', 'circ'), 0xCB: ('E', 'uml'),
    0xCC: ('I', 'grave'), 0xCD: ('I', 'acute'), 0xCE: ('I', 'circ'), 0xCF: ('I', 'uml'), 0xD1: ('N', 'tilde'),
    0xD2: ('O', 'grave'), 0xD3: ('O', 'acute'), 0xD4: ('O', 'circ'), 0xD5: ('O', 'tilde'), 0xD6: ('O', 'uml'),
    0xD9: ('U', 'grave'), 0xDA: ('U', 'acute'), 0xDB: ('U', 'circ'), 0xDC: ('U', 'uml'), 0xDD: ('Y', 'acute'),
    0xE0: ('a', 'grave'), 0xE1: ('a', 'acute'), 0xE2: ('a', 'circ'), 0xE3: ('a', 'tilde'), 0xE4: ('a', 'uml'),
    0xE5: ('a', 'ring'), 0xE8: ('e', 'grave'), 0xE9: ('e', 'acute'), 0xEA: ('e', 'circ'), 0xEB: ('e', 'uml'),
    0xEC: ('i', 'grave'), 0xED: ('i', 'acute'), 0xEE: ('i', 'circ'), 0xEF: ('i', 'uml'), 0xF1: ('n', 'tilde'),
    0xF2: ('o', 'grave'), 0xF3: ('o', 'acute'), 0xF4: ('o', 'circ'), 0xF5: ('o', 'tilde'), 0xF6: ('o', 'uml'),
    0xF9: ('u', 'grave'), 0xFA: ('u', 'acute'), 0xFB: ('u', 'circ'), 0xFC: ('u', 'uml'), 0xFD: ('y', 'acute'),
    0xFF: ('y', 'uml'),
}
CEDILLA = {0xC7: 'C', 0xE7: 'c'}

# Fixed places (x, y) of some glyphs.
PINNED = {' ': (6, 56), 'A': (72, 27), '0': (115, 33), 'a': (67, 45), 'g': (54, 19), 'j': (13, 19),
          'm': (43, 45), 'i': (33, 45), '_': (73, 51), '\u20ac': (65, 27)}
ADVANCE = {'F': 6, 'P': 6, 'S': 6, ':': 4, ' ': 3, 'i': 2, 'j': 3, 'm': 8}


def glyph(ch):
    spec = G[ch]
    rows = spec[1].split('/')
    width = max(len(r) for r in rows)
    rows = [r.ljust(width, '.') for r in rows]
    adv = spec[2] if len(spec) > 2 else width + 1
    xo = spec[3] if len(spec) > 3 else 0
    return {'rows': rows, 'yoff': spec[0], 'adv': ADVANCE.get(ch, adv), 'xoff': xo}


def compose(base, mark):
    b = glyph(base)
    bw = len(b['rows'][0])
    # Capitals and tall letters take short marks so most fit the 7-pixel shelves; a, e ... take full ones.
    tall = b['yoff'] <= 2 and base not in 'i'
    m = MARKS_SHORT[mark] if tall and mark not in ('ring', 'circ') else MARKS[mark]
    mw = max(len(r) for r in m)
    width = max(bw, mw)
    pad_b = (width - bw) // 2
    pad_m = (width - mw + 1) // 2
    rows = [('.' * pad_m + r).ljust(width, '.') for r in m]
    rows.append('.' * width)  # one free row between mark and letter
    top = b['yoff'] - len(rows)
    if base == 'i':  # the dot gives way to the mark
        body = [r for r in b['rows'][2:]]
        rows = [('.' * pad_m + r).ljust(width, '.')[:width] for r in m] + ['.' * width]
        top = b['yoff'] + 2 - len(rows)
        b = dict(b, rows=body)
    rows += [('.' * pad_b + r).ljust(width, '.') for r in b['rows']]
    return {'rows': rows, 'yoff': top, 'adv': max(b['adv'], width + 1), 'xoff': b['xoff']}


def cedilla(base):
    b = glyph(base)
    w = len(b['rows'][0])
    rows = list(b['rows']) + [('.' * (w // 2) + '#').ljust(w, '.'), ('.' * (w // 2 - 1) + '#').ljust(w, '.')]
    return {'rows': rows, 'yoff': b['yoff'], 'adv': b['adv'], 'xoff': b['xoff']}


def all_glyphs():
    out = {}
    for code in list(range(33, 127)) + list(range(161, 256)) + [0x20AC]:
        ch = chr(code)
        if code in COMPOSED:
            out[code] = compose(*COMPOSED[code])
        elif code in CEDILLA:
            out[code] = cedilla(CEDILLA[code])
        elif ch in G:
            out[code] = glyph(ch)
        else:
            raise SystemExit('no glyph for %r (%d)' % (ch, code))
    return out


def pack(glyphs):
    placed = {32: (6, 56)}
    free = {top: [(1, W - 1)] for top in SHELVES}  # inclusive spans of usable columns

    def take(top, x, w):
        spans = free[top]
        for i, (a, b) in enumerate(spans):
            if a <= x and x + w - 1 <= b:
                new = []
                if x - 2 >= a:
                    new.append((a, x - 2))
                if x + w + 1 <= b:
                    new.append((x + w + 1, b))
                spans[i:i + 1] = new
                return
        raise SystemExit('pinned glyph does not fit at %d,%d' % (x, top))

    for ch, (x, y) in PINNED.items():
        if ch == ' ':
            continue
        take(y, x, len(glyphs[ord(ch)]['rows'][0]))
        placed[ord(ch)] = (x, y)
    order = sorted((c for c in glyphs if c not in placed), key=lambda c: (-len(glyphs[c]['rows']), c))
    for code in order:
        g = glyphs[code]
        w, h = len(g['rows'][0]), len(g['rows'])
        for top in SHELVES:
            if SHELF_HEIGHT[top] < h:
                continue
            span = next(((a, b) for a, b in free[top] if b - a + 1 >= w), None)
            if span:
                take(top, span[0], w)
                placed[code] = (span[0], top)
                break
        else:
            raise SystemExit('no room for %r (%dx%d)' % (chr(code), w, h))
    return placed


def main():
    glyphs = all_glyphs()
    placed = pack(glyphs)
    pixels = [[0] * W for _ in range(H)]
    for code, g in glyphs.items():
        x0, y0 = placed[code]
        for dy, row in enumerate(g['rows']):
            for dx, c in enumerate(row):
                if c == '#':
                    pixels[y0 + dy][x0 + dx] = 0xFFFFFFFF
    raw = bytearray()
    for row in pixels:
        for p in row:
            raw += p.to_bytes(4, 'big')
    data = zlib.compress(bytes(raw), 9)
    data += b'\0' * ((4 - len(data) % 4) % 4)  # whole words; zlib ignores what follows its stream
    words = [int.from_bytes(data[i:i + 4], 'big') for i in range(0, len(data), 4)]

    chars = ['    <char id="32" x="6" y="56" width="0" height="0" xoffset="0" yoffset="127" xadvance="3"/>']
    for code in sorted(glyphs):
        g = glyphs[code]
        x, y = placed[code]
        chars.append('    <char id="%d" x="%d" y="%d" width="%d" height="%d" xoffset="%d" yoffset="%d" xadvance="%d"/>'
                     % (code, x, y, len(g['rows'][0]), len(g['rows']), g['xoff'], g['yoff'], g['adv']))
    chars.sort(key=lambda line: int(line.split('"')[1]))
    xml = ('<font>\n  <info face="mini" size="8" bold="0" italic="0" smooth="0"/>\n'
           '  <common lineHeight="8" base="7" scaleW="128" scaleH="64" pages="1" packed="0"/>\n'
           '  <chars count="%d">\n%s\n  </chars>\n</font>\n' % (len(chars), '\n'.join(chars)))
    out = sys.stdout
    out.write('// Generated by tools/minifont/minifont.py; edit the glyphs there, not here.\n')
    out.write('#include "engine/content/MiniBitmapFontData.h"\n\nnamespace engine::text {\n\n')
    out.write('const std::uint32_t MINI_FONT_BITMAP_DATA[] = {\n')
    for i in range(0, len(words), 8):
        out.write('    ' + ', '.join('0x%08x' % w for w in words[i:i + 8]) + ',\n')
    out.write('};\nconst std::size_t MINI_FONT_BITMAP_WORDS = %d;\n\n' % len(words))
    out.write('const char* const MINI_FONT_XML = R"xml(%s)xml";\n\n}  // namespace engine::text\n' % xml)


if __name__ == '__main__':
    main()
