#!/usr/bin/env python3
"""The corpus of bench/info/exact_covers.sh, made with lame: COUNT files of 30 s each whose audio
lies after an ID3v2.3 tag holding a 300 KB cover picture (constant bit rate with LAME's Info frame,
and VBR with its Xing frame, half each), and COUNT VBR files without a Xing frame (lame -t, as an
encoder writing to a pipe makes them), half of them with the cover too. Writes covers.txt and
xingless.txt (one path a line) into the folder given; files already there are kept."""
import math
import os
import struct
import subprocess
import sys

folder = sys.argv[1]
count = int(sys.argv[2]) if len(sys.argv) > 2 else 60
os.makedirs(folder, exist_ok=True)


def wave(path, seconds=30, rate=44100):
    frames = bytearray()
    for i in range(seconds * rate):
        left = int(8000 * math.sin(2 * math.pi * 440 * i / rate) + 3000 * math.sin(2 * math.pi * 97 * i / rate))
        right = int(8000 * math.sin(2 * math.pi * 660 * i / rate))
        frames += struct.pack('<hh', left, right)
    header = b'RIFF' + struct.pack('<I', 36 + len(frames)) + b'WAVEfmt ' + struct.pack(
        '<IHHIIHH', 16, 1, 2, rate, rate * 4, 4, 16) + b'data' + struct.pack('<I', len(frames))
    with open(path, 'wb') as f:
        f.write(header + frames)


def frame(ident, body):
    return ident + struct.pack('>I', len(body)) + b'\0\0' + body


def cover_tag(n):
    text = lambda ident, s: frame(ident, b'\x01' + s.encode('utf-16'))
    picture = bytearray(b'\xFF\xD8\xFF\xE0' + bytes(range(256)) * (300 * 1024 // 256))
    body = (text(b'TIT2', 'Titre %d avec une pochette' % n) + text(b'TPE1', 'Artiste') +
            text(b'TALB', 'Album') + text(b'TYER', '2021') +
            frame(b'APIC', b'\0image/jpeg\0\x03\0' + bytes(picture)))
    size = len(body)
    syncsafe = bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F])
    return b'ID3\x03\x00\x00' + syncsafe + body


wav = os.path.join(folder, 'signal.wav')
encoded = {}
for name, options in (('cbr', ['-b', '192']), ('vbr', ['-V', '2']), ('vbr-sans-xing', ['-V', '2', '-t'])):
    path = os.path.join(folder, name + '.lame')
    if not os.path.exists(path):
        if not os.path.exists(wav):
            wave(wav)
        subprocess.run(['lame', '--silent'] + options + [wav, path], check=True)
    with open(path, 'rb') as f:
        encoded[name] = f.read()

lists = {'covers': [], 'xingless': []}
for i in range(count):
    stream = 'cbr' if i % 2 == 0 else 'vbr'
    lists['covers'].append(('pochette-%s-%03d.mp3' % (stream, i), cover_tag(i) + encoded[stream]))
    tag = cover_tag(i) if i % 2 == 0 else b''
    lists['xingless'].append(('sans-xing-%03d.mp3' % i, tag + encoded['vbr-sans-xing']))
for list_name, files in lists.items():
    paths = []
    for name, content in files:
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            with open(path, 'wb') as f:
                f.write(content)
        paths.append(path)
    with open(os.path.join(folder, list_name + '.txt'), 'w') as f:
        f.write('\n'.join(paths) + '\n')
