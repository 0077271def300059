#!/usr/bin/env python3
"""Builds QO3D container files: sprite sheets, bitmap fonts, text tables and composite sprites.

    qo3d.py sheet OUT IMAGE SPRITES [--headerless]
    qo3d.py font  OUT IMAGE GLYPHS [--leading N] [--tracking N] [--headerless]
    qo3d.py text  OUT LOCALE=FILE [LOCALE=FILE ...] [--headerless]
    qo3d.py compo OUT COMPOSITES

Description files are UTF-8 text; blank lines and lines starting with '#' are ignored.
  SPRITES     one sprite a line: name x y width height pivotX pivotY
  GLYPHS      one glyph a line: char x y width height baseline
              (char is one character, or U+XXXX for any UTF-16 code unit, U+0020 for a space)
  locale FILE one text a line: id = text  (\\n, \\t and \\\\ are escapes in the text)
              every locale file must hold the same ids
  COMPOSITES  one entry a line: composite sprite x y  (entries of a composite in drawing order)

The image is stored by its path relative to the folder of OUT, as the engine resolves it.
Sprite and glyph rectangles must lie inside the PNG image.
All numbers are big-endian; strings are a 16-bit byte count and UTF-8 bytes.
"""

import argparse
import os
import struct
import sys

MAGIC = b'QO3D'
VERSION = 1


class BuildError(Exception):
    pass


def int16(value, what):
    if not -32768 <= value <= 32767:
        raise BuildError('%s %d does not fit 16 bits' % (what, value))
    return struct.pack('>h', value)


def uint16(value, what):
    if not 0 <= value <= 65535:
        raise BuildError('%s %d does not fit 16 bits' % (what, value))
    return struct.pack('>H', value)


def int32(value):
    return struct.pack('>i', value)


def utf(text):
    data = text.encode('utf-8')
    if len(data) > 32767:
        raise BuildError('string of %d bytes is too long: %.20s...' % (len(data), text))
    return struct.pack('>h', len(data)) + data


def chunk(tag, body):
    """One chunk: four-letter tag, body size, body."""
    if len(tag) != 4:
        raise BuildError('chunk tag must have four letters: %r' % tag)
    return tag.encode('ascii') + int32(len(body)) + body


def container(chunks):
    """The header (magic, length of what follows) and the chunks."""
    rest = b''.join(chunks)
    return MAGIC + int32(len(rest)) + rest


# ---- description files -------------------------------------------------------------------

def description_lines(path):
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            text = line.strip()
            if text and not text.startswith('#'):
                yield number, text


def numbers(fields, path, number, count):
    if len(fields) != count:
        raise BuildError('%s:%d: expected %d numbers, found %d' % (path, number, count, len(fields)))
    try:
        return [int(f) for f in fields]
    except ValueError:
        raise BuildError('%s:%d: not a whole number in %s' % (path, number, ' '.join(fields)))


def read_sprites(path):
    sprites = []
    for number, text in description_lines(path):
        fields = text.split()
        sprites.append((fields[0],) + tuple(numbers(fields[1:], path, number, 6)))
    return sprites


def glyph_code(field, path, number):
    if field.upper().startswith('U+') and len(field) > 2:
        try:
            code = int(field[2:], 16)
        except ValueError:
            raise BuildError('%s:%d: bad code %s' % (path, number, field))
    elif len(field) == 1:
        code = ord(field)
    else:
        raise BuildError('%s:%d: a glyph is one character or U+XXXX: %s' % (path, number, field))
    if code > 0xFFFF:
        raise BuildError('%s:%d: %s is outside one UTF-16 unit; give its two surrogates' % (path, number, field))
    return code


def read_glyphs(path):
    glyphs = []
    for number, text in description_lines(path):
        fields = text.split()
        glyphs.append((glyph_code(fields[0], path, number),) + tuple(numbers(fields[1:], path, number, 5)))
    return glyphs


def unescape(text):
    out = []
    chars = iter(text)
    for c in chars:
        if c == '\\':
            nxt = next(chars, '\\')
            out.append({'n': '\n', 't': '\t'}.get(nxt, nxt))
        else:
            out.append(c)
    return ''.join(out)


def read_texts(path):
    texts = []
    seen = set()
    for number, text in description_lines(path):
        if '=' not in text:
            raise BuildError('%s:%d: expected id = text' % (path, number))
        ident, value = text.split('=', 1)
        ident = ident.strip()
        if not ident or ident in seen:
            raise BuildError('%s:%d: empty or repeated id %r' % (path, number, ident))
        seen.add(ident)
        texts.append((ident, unescape(value.strip())))
    return texts


def read_composites(path):
    composites = {}
    for number, text in description_lines(path):
        fields = text.split()
        if len(fields) != 4:
            raise BuildError('%s:%d: expected composite sprite x y' % (path, number))
        x, y = numbers(fields[2:], path, number, 2)
        composites.setdefault(fields[0], []).append((fields[1], x, y))
    return list(composites.items())


def png_size(path):
    with open(path, 'rb') as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b'\x89PNG\r\n\x1a\n' or head[12:16] != b'IHDR':
        raise BuildError('%s is not a PNG image' % path)
    return struct.unpack('>II', head[16:24])


def check_inside(rects, image, size):
    width, height = size
    for name, x, y, w, h in rects:
        if w < 0 or h < 0 or x < 0 or y < 0 or x + w > width or y + h > height:
            raise BuildError('%s (%d,%d %dx%d) lies outside the %dx%d image %s' % (name, x, y, w, h, width, height, image))


def image_reference(image, out):
    return os.path.relpath(image, os.path.dirname(os.path.abspath(out)) or '.').replace(os.sep, '/')


# ---- bodies --------------------------------------------------------------------------------

def sprite_records(sprites):
    body = [int16(len(sprites), 'sprite count')]
    for name, x, y, w, h, px, py in sprites:
        body.append(utf(name))
        for value, what in ((x, 'x'), (y, 'y'), (w, 'width'), (h, 'height'), (px, 'pivotX'), (py, 'pivotY')):
            body.append(int16(value, '%s of %s' % (what, name)))
    return b''.join(body)


def glyph_records(leading, tracking, glyphs):
    body = [int16(leading, 'leading'), int16(tracking, 'tracking'), int16(len(glyphs), 'glyph count')]
    for code, x, y, w, h, baseline in glyphs:
        body.append(uint16(code, 'code'))
        for value in (x, y, w, h, baseline):
            body.append(int16(value, 'glyph U+%04X' % code))
    return b''.join(body)


def sheet_file(image_name, sprites, headerless=False):
    body = utf(image_name) + sprite_records(sprites)
    if headerless:
        return body
    return container([chunk('SPRT', int16(VERSION, 'version') + body)])


def font_file(image_name, leading, tracking, glyphs, headerless=False):
    body = utf(image_name) + glyph_records(leading, tracking, glyphs)
    if headerless:
        return body
    return container([chunk('FONT', int16(VERSION, 'version') + body)])


def string_list(strings, count_bytes=2):
    return b''.join([int16(len(strings), 'count')] + [utf(s) for s in strings])


def text_table_file(locales, headerless=False):
    """locales: list of (code, [(id, text), ...]), every locale with the same ids in the same order."""
    if not locales:
        raise BuildError('a text table needs at least one locale')
    ids = [ident for ident, _ in locales[0][1]]
    for code, texts in locales:
        if [ident for ident, _ in texts] != ids:
            raise BuildError('locale %s does not hold the same ids as %s' % (code, locales[0][0]))
    codes = [code for code, _ in locales]
    groups = [b''.join(utf(text) for _, text in texts) for _, texts in locales]
    if headerless:
        return headerless_text_table(codes, ids, groups)
    subchunks = [chunk('LDAT', string_list(codes)), chunk('LIDS', string_list(ids))]
    subchunks += [chunk('TXGP', group) for group in groups]
    return container([chunk('TEXT', int16(VERSION, 'version') + b''.join(subchunks))])


def headerless_text_table(codes, ids, groups):
    if len(codes) > 127:
        raise BuildError('the headerless form holds at most 127 locales')
    locale_block = struct.pack('>b', len(codes)) + b''.join(utf(c) for c in codes)
    jumps = []
    start = 0
    for k, group in enumerate(groups):
        # distance from the end of entry k to the first text of locale k
        jumps.append(int32(4 * (len(groups) - k - 1) + start))
        start += len(group)
    return (b'\x00' + int32(len(locale_block)) + locale_block + string_list(ids)
            + b''.join(jumps) + b''.join(groups))


def composite_file(composites):
    body = [int16(VERSION, 'version'), int16(len(composites), 'composite count')]
    for name, entries in composites:
        body.append(utf(name))
        body.append(int16(len(entries), 'entry count of %s' % name))
        for sprite, x, y in entries:
            body += [utf(sprite), int16(x, 'x in %s' % name), int16(y, 'y in %s' % name)]
    return container([chunk('COMP', b''.join(body))])


# ---- command line --------------------------------------------------------------------------

def write(out, data):
    with open(out, 'wb') as f:
        f.write(data)


def build_sheet(args):
    sprites = read_sprites(args.sprites)
    check_inside([s[:5] for s in sprites], args.image, png_size(args.image))
    write(args.out, sheet_file(image_reference(args.image, args.out), sprites, args.headerless))


def build_font(args):
    glyphs = read_glyphs(args.glyphs)
    check_inside([('U+%04X' % g[0],) + g[1:5] for g in glyphs], args.image, png_size(args.image))
    write(args.out, font_file(image_reference(args.image, args.out), args.leading, args.tracking, glyphs, args.headerless))


def build_text(args):
    locales = []
    for pair in args.locales:
        if '=' not in pair:
            raise BuildError('expected LOCALE=FILE, found %s' % pair)
        code, path = pair.split('=', 1)
        locales.append((code, read_texts(path)))
    write(args.out, text_table_file(locales, args.headerless))


def build_compo(args):
    write(args.out, composite_file(read_composites(args.composites)))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    kinds = parser.add_subparsers(dest='kind', required=True)

    sheet = kinds.add_parser('sheet', help='sprite sheet')
    sheet.add_argument('out')
    sheet.add_argument('image')
    sheet.add_argument('sprites')
    sheet.add_argument('--headerless', action='store_true', help='the older form without header and chunks')
    sheet.set_defaults(build=build_sheet)

    font = kinds.add_parser('font', help='bitmap font')
    font.add_argument('out')
    font.add_argument('image')
    font.add_argument('glyphs')
    font.add_argument('--leading', type=int, default=0)
    font.add_argument('--tracking', type=int, default=0)
    font.add_argument('--headerless', action='store_true', help='the older form without header and chunks')
    font.set_defaults(build=build_font)

    text = kinds.add_parser('text', help='localised text table')
    text.add_argument('out')
    text.add_argument('locales', nargs='+', metavar='LOCALE=FILE')
    text.add_argument('--headerless', action='store_true', help='the older form with a jump table')
    text.set_defaults(build=build_text)

    compo = kinds.add_parser('compo', help='composite sprite set')
    compo.add_argument('out')
    compo.add_argument('composites')
    compo.set_defaults(build=build_compo)

    args = parser.parse_args(argv)
    try:
        args.build(args)
    except (BuildError, OSError) as e:
        print('qo3d: %s' % e, file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
