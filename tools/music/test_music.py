#!/usr/bin/python3
"""Checks the music generator's parts: run with `python3 -m unittest` in this folder."""

import math
import struct
import unittest

import numpy as np

from arrange import Arranger, parse_chords, parse_melody
from audio import limit, loudness
from smf import TICKS_PER_BEAT, Song
from tunes import TUNES

RATE = 44100

# melody notes on a chord change that are deliberately not in the chord (a leaning note that resolves)
LEANING_NOTES = {("Ode to Joy", 12.0)}


def read_events(data):
    """[(tick, bytes)] of a format-0 file, as a player reads them."""
    assert data[:4] == b"MThd"
    _, fmt, tracks, division = struct.unpack(">IHHH", data[4:14])
    assert (fmt, tracks, division) == (0, 1, TICKS_PER_BEAT)
    assert data[14:18] == b"MTrk"
    length = struct.unpack(">I", data[18:22])[0]
    body = data[22:22 + length]
    assert len(body) == length
    events, pos, now = [], 0, 0
    while pos < len(body):
        delta = 0
        while True:
            b = body[pos]
            pos += 1
            delta = (delta << 7) | (b & 0x7F)
            if not b & 0x80:
                break
        now += delta
        status = body[pos]
        if status == 0xFF:
            size = body[pos + 2]
            events.append((now, body[pos:pos + 3 + size]))
            pos += 3 + size
        else:
            size = 2 if status & 0xF0 in (0xC0, 0xD0) else 3
            events.append((now, body[pos:pos + size]))
            pos += size
    return events


class MidiFileTest(unittest.TestCase):
    def test_notes_tempo_and_long_gaps_read_back_as_written(self):
        song = Song()
        song.tempo(0, 90)
        song.program(0, 2, 10)
        song.note(1.5, 300, 2, 60, 80)  # a gap long enough to need a four-byte delta
        song.end(400)
        events = read_events(song.to_bytes())
        self.assertEqual(events[0], (0, b"\xff\x51\x03" + (666667).to_bytes(3, "big")))
        self.assertEqual(events[1], (0, bytes([0xC2, 10])))
        self.assertEqual(events[2], (720, bytes([0x92, 60, 80])))
        self.assertEqual(events[3], (720 + 300 * TICKS_PER_BEAT, bytes([0x82, 60, 0])))
        self.assertEqual(events[-1], (400 * TICKS_PER_BEAT, b"\xff\x2f\x00"))

    def test_a_repeated_note_is_released_before_it_is_struck_again(self):
        song = Song()
        song.note(1, 1, 0, 64, 70)  # written after the later note on purpose
        song.note(0, 1, 0, 64, 70)
        at_one = [e for t, e in read_events(song.to_bytes()) if t == TICKS_PER_BEAT]
        self.assertEqual([e[0] & 0xF0 for e in at_one], [0x80, 0x90])

    def test_out_of_range_pitch_is_refused_and_velocity_is_kept_in_range(self):
        song = Song()
        with self.assertRaises(ValueError):
            song.note(0, 1, 0, 128, 80)
        song.note(0, 1, 0, 60, 300)
        song.note(1, 1, 0, 60, 0)
        ons = [e[2] for _, e in read_events(song.to_bytes()) if e[0] & 0xF0 == 0x90]
        self.assertEqual(ons, [127, 1])  # velocity 0 would mean note-off


class TunesTest(unittest.TestCase):
    def test_every_tune_fills_whole_bars_and_its_chords_match_its_melody(self):
        for tune in TUNES:
            with self.subTest(tune=tune.title):
                _, melody_beats = parse_melody(tune.melody)
                _, chord_beats = parse_chords(tune.chords)
                self.assertEqual(melody_beats, chord_beats)
                self.assertEqual(melody_beats % tune.meter, 0)

    def test_melody_notes_on_chord_changes_belong_to_the_chord(self):
        # catches a mistyped note or chord: on the beat where a chord starts, the tune sits on its notes
        for tune in TUNES:
            melody, _ = parse_melody(tune.melody)
            chords, _ = parse_chords(tune.chords)
            for at, _, root, intervals in chords:
                if root is None or (tune.title, at) in LEANING_NOTES:
                    continue
                sounding = [p for start, beats, p in melody if p is not None and start <= at < start + beats]
                for p in sounding:
                    with self.subTest(tune=tune.title, beat=at):
                        self.assertIn(p % 12, {(root + i) % 12 for i in intervals})

    def test_arrangements_stay_in_a_gentle_range_and_last_30_to_90_seconds(self):
        for tune in TUNES:
            with self.subTest(tune=tune.title):
                song = Arranger(tune).build()
                events = sorted(song._events)
                pitches = [e[3][1] for e in events if e[3][0] & 0xF0 == 0x90]
                self.assertGreaterEqual(min(pitches), 28)  # nothing rumbles below E1
                self.assertLessEqual(max(pitches), 96)  # nor shrills above C7
                seconds, beat, bpm = 0.0, 0.0, tune.bpm
                for tick, _, _, data in events + [(song._end, 0, 0, b"")]:
                    seconds += (tick / TICKS_PER_BEAT - beat) * 60 / bpm
                    beat = tick / TICKS_PER_BEAT
                    if data[:2] == b"\xff\x51":
                        bpm = 60_000_000 / int.from_bytes(data[3:6], "big")
                self.assertTrue(30 <= seconds <= 90, f"{seconds:.1f} s")


def sine(freq, amplitude, seconds, channels=(1.0, 0.0)):
    t = np.arange(int(seconds * RATE)) / RATE
    s = amplitude * np.sin(2 * math.pi * freq * t)
    return np.stack([s * c for c in channels], axis=1)


class AudioTest(unittest.TestCase):
    def test_loudness_of_reference_tones(self):
        # a full-scale 997 Hz tone in one channel reads -3.01 LUFS; each halving of amplitude takes 6.02 dB
        for amplitude, channels, expected in [
            (1.0, (1.0, 0.0), -3.01),
            (0.5, (1.0, 0.0), -9.03),
            (0.5, (1.0, 1.0), -6.02),
        ]:
            with self.subTest(amplitude=amplitude, channels=channels):
                self.assertAlmostEqual(loudness(sine(997, amplitude, 5, channels), RATE), expected, delta=0.05)

    def test_loudness_weights_low_notes_less_and_ignores_silence(self):
        tone = sine(997, 0.5, 4)
        low = loudness(sine(30, 0.5, 4), RATE)
        self.assertLess(low, loudness(tone, RATE) - 3)
        # half the time silent: without the gate this would read 3 dB lower
        with_gaps = np.concatenate([tone, np.zeros((8 * RATE, 2)), tone])
        self.assertAlmostEqual(loudness(with_gaps, RATE), loudness(tone, RATE), delta=0.3)
        self.assertEqual(loudness(np.zeros((RATE, 2)), RATE), float("-inf"))

    def test_limiter_holds_the_ceiling_and_leaves_quiet_passages_alone(self):
        quiet = sine(440, 0.2, 2, (1.0, 1.0))
        burst = sine(440, 1.6, 0.3, (1.0, 1.0))
        x = np.concatenate([quiet, burst, quiet])
        y = limit(x, 0.8, RATE)
        self.assertLessEqual(np.abs(y).max(), 0.8 + 1e-9)
        np.testing.assert_allclose(y[:RATE], x[:RATE])
        np.testing.assert_allclose(y[-RATE // 2:], x[-RATE // 2:])


if __name__ == "__main__":
    unittest.main()
