"""A small Standard MIDI File writer: one track (format 0), notes, programs, controllers and tempo changes.

Times are in beats; a beat is the MIDI quarter note, and the tempo map says how long it lasts.
"""

import struct

TICKS_PER_BEAT = 480


def _varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


class Song:
    def __init__(self):
        self._events = []  # (tick, order, seq, bytes): order puts note-offs before note-ons at the same tick
        self._seq = 0
        self._end = 0

    def _add(self, beat, order, data):
        tick = max(0, int(round(beat * TICKS_PER_BEAT)))
        self._events.append((tick, order, self._seq, bytes(data)))
        self._seq += 1

    def tempo(self, beat, bpm):
        micros = int(round(60_000_000 / bpm))
        self._add(beat, 0, b"\xff\x51\x03" + micros.to_bytes(3, "big"))

    def program(self, beat, channel, program):
        self._add(beat, 1, [0xC0 | channel, program])

    def control(self, beat, channel, number, value):
        self._add(beat, 1, [0xB0 | channel, number, max(0, min(127, value))])

    def note(self, beat, length, channel, pitch, velocity):
        if not 0 <= pitch <= 127:
            raise ValueError(f"pitch {pitch} out of range")
        velocity = max(1, min(127, int(round(velocity))))
        self._add(beat + length, 2, [0x80 | channel, pitch, 0])
        self._add(beat, 3, [0x90 | channel, pitch, velocity])

    def end(self, beat):
        """Keeps the track going until `beat`, so the synthesiser renders the reverb tail."""
        self._end = max(self._end, int(round(beat * TICKS_PER_BEAT)))

    def to_bytes(self):
        body = bytearray()
        now = 0
        for tick, _, _, data in sorted(self._events):
            body += _varlen(tick - now) + data
            now = tick
        body += _varlen(max(0, self._end - now)) + b"\xff\x2f\x00"
        header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS_PER_BEAT)
        return header + b"MTrk" + struct.pack(">I", len(body)) + bytes(body)

    def write(self, path):
        with open(path, "wb") as f:
            f.write(self.to_bytes())
