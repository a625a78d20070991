"""Turns a tune into a gentle arrangement: a short intro on the home chord, the melody once per pass on soft
instruments, an optional round, and a held home chord under a slowing tempo at the end.

Accompaniment styles are small pattern makers over one chord at a time; a plan names them per pass.
"""

import random
import re

from smf import Song

# General MIDI programs (counted from 0), with channel volume, pan, reverb and chorus sends
INSTRUMENTS = {
    "piano": (0, 78, 58, 60, 0),
    "celesta": (8, 96, 64, 72, 10),
    "glockenspiel": (9, 70, 72, 80, 0),
    "music box": (10, 100, 64, 80, 10),
    "vibraphone": (11, 96, 60, 70, 20),
    "marimba": (12, 104, 66, 60, 0),
    "nylon guitar": (24, 88, 48, 60, 10),
    "acoustic bass": (32, 92, 64, 40, 0),
    "fretless bass": (35, 84, 64, 45, 0),
    "pizzicato": (45, 90, 70, 60, 0),
    "harp": (46, 92, 46, 70, 0),
    "strings": (49, 70, 84, 80, 30),
    "flute": (73, 92, 64, 70, 0),
    "recorder": (74, 92, 64, 64, 0),
    "ocarina": (79, 88, 64, 70, 0),
    "warm pad": (89, 60, 80, 80, 40),
    "kalimba": (108, 104, 62, 70, 0),
}

# instruments that sing through the note length (the rest ring out and decay by themselves)
SUSTAINED = {"flute", "recorder", "ocarina", "strings", "warm pad", "fretless bass"}

NOTE = re.compile(r"^([A-G])([#b]?)(-?\d)$")
STEP = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
QUALITIES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10)}
CHORD = re.compile(r"^([A-G])([#b]?)(m7|m|7|)$")


def pitch(name):
    m = NOTE.match(name)
    if not m:
        raise ValueError(f"bad note {name!r}")
    accidental = {"#": 1, "b": -1, "": 0}[m.group(2)]
    return 12 * (int(m.group(3)) + 1) + STEP[m.group(1)] + accidental


def parse_melody(text):
    """[(start, beats, pitch or None)] from "pitch:beats" tokens."""
    notes, now = [], 0.0
    for token in text.split():
        name, beats = token.split(":")
        beats = float(beats)
        notes.append((now, beats, None if name == "r" else pitch(name)))
        now += beats
    return notes, now


def parse_chords(text):
    """[(start, beats, root pitch class, intervals or None)] from "symbol:beats" tokens."""
    chords, now = [], 0.0
    for token in text.split():
        name, beats = token.split(":")
        beats = float(beats)
        if name == "r":
            chords.append((now, beats, None, None))
        else:
            m = CHORD.match(name)
            if not m:
                raise ValueError(f"bad chord {name!r}")
            root = (STEP[m.group(1)] + {"#": 1, "b": -1, "": 0}[m.group(2)]) % 12
            chords.append((now, beats, root, QUALITIES[m.group(3)]))
        now += beats
    return chords, now


class Arranger:
    def __init__(self, tune):
        self.tune = tune
        self.song = Song()
        self.channels = {}
        self.rng = random.Random(tune.title)
        self.melody, self.length = parse_melody(tune.melody)
        self.chords, chord_length = parse_chords(tune.chords)
        if abs(chord_length - self.length) > 1e-9:
            raise ValueError(f"{tune.title}: chords last {chord_length} beats, melody {self.length}")
        # notes that fall where a chord starts carry the bar, so they are played a touch stronger
        self.strong = {at for at, _, _, _ in self.chords}

    # -- output helpers

    def channel(self, instrument):
        if instrument not in self.channels:
            free = [c for c in range(16) if c != 9 and c not in self.channels.values()]
            ch = free[0]
            self.channels[instrument] = ch
            program, volume, pan, reverb, chorus = INSTRUMENTS[instrument]
            self.song.program(0, ch, program)
            self.song.control(0, ch, 7, volume)
            self.song.control(0, ch, 10, pan)
            self.song.control(0, ch, 91, reverb)
            self.song.control(0, ch, 93, chorus)
        return self.channels[instrument]

    def play(self, instrument, start, beats, note, velocity):
        key_note = note + self.tune.key
        ring = beats * (0.96 if instrument in SUSTAINED else 1.0)
        velocity *= 1 + self.rng.uniform(-0.06, 0.06)
        self.song.note(start, max(0.05, ring), self.channel(instrument), key_note, velocity)

    # -- melody

    def lead(self, start, parts, skip=0):
        """The melody from beat `skip` on, played from `start` by every part at once."""
        for instrument, octave, velocity in parts:
            for at, beats, note in self.melody:
                if note is None or at < skip:
                    continue
                accent = 1.06 if at in self.strong else 1.0
                self.play(instrument, start + at - skip, beats, note + octave, velocity * accent)

    # -- accompaniment

    def accompany(self, styles, start, chords):
        for at, beats, root, intervals in chords:
            if root is None:
                continue
            for style in styles:
                ACCOMPANIMENT[style](self, start + at, beats, root, intervals)

    def pedal(self, beats):
        """The home chord, bar by bar, for `beats` beats."""
        bar = self.tune.meter
        out, now = [], 0.0
        while now < beats - 1e-9:
            out.append((now, min(bar, beats - now), 0, QUALITIES[""]))
            now += bar
        return out

    # -- the whole piece

    def build(self):
        tune, plan = self.tune, self.tune.plan
        meter = tune.meter
        now = 0.25  # a breath of silence before the first note
        self.song.tempo(0, tune.bpm)
        intro = plan.get("intro", 0)
        if intro:
            self.accompany(plan["passes"][0]["accompany"], now, self.pedal(intro))
            now += intro
        for p in plan["passes"]:
            # a pass may start part-way in, at a phrase boundary, to keep the piece short
            skip = p.get("from", 0)
            chords = [(at - skip, beats, root, iv) for at, beats, root, iv in self.chords if at >= skip]
            self.lead(now, p["lead"], skip)
            self.accompany(p["accompany"], now, chords)
            now += self.length - skip
        if "round" in plan:
            r = plan["round"]
            voices = r["voices"]
            total = r["entry"] * (len(voices) - 1) + self.length * r["times"]
            for i, voice in enumerate(voices):
                for k in range(r["times"]):
                    self.lead(now + i * r["entry"] + k * self.length, [voice])
            self.accompany(r["accompany"], now, self.pedal(total))
            now += total
        # slow down over the last two bars, then hold the home chord
        last = plan.get("round", plan["passes"][-1])["accompany"]
        slow_from = now - 2 * meter
        steps = int(2 * meter)
        for i in range(steps):
            self.song.tempo(slow_from + i, tune.bpm * (1 - 0.2 * (i + 1) / steps))
        coda = 2 * meter if meter <= 4 else meter
        for style in last:
            end_chord(self, style, now, coda)
        self.song.end(now + coda + 3 * tune.bpm / 60 * 0.8)  # room for the ring-out
        return self.song


def voicing(root, intervals, low=52):
    """The chord in close position: each note at its first place from `low` upwards."""
    out = []
    for iv in intervals:
        n = (root + iv) % 12 + 48
        while n < low:
            n += 12
        out.append(n)
    return sorted(out)


def bass_note(root):
    return 36 + root  # C2 .. B2


def _arpeggio(instrument, pattern, step, velocity):
    def make(a, start, beats, root, intervals):
        third = intervals[1]
        shapes = {"r": 0, "5": 7, "8": 12, "3": 12 + third, "10": 12 + third, "12": 19, "15": 24}
        base = 48 + root
        t, i = 0.0, 0
        while t < beats - 1e-9:
            n = base + shapes[pattern[i % len(pattern)]]
            ring = min(step * 3, beats - t)
            accent = 1.12 if i == 0 else 1.0
            a.play(instrument, start + t, ring, n, velocity * accent)
            t += step
            i += 1
    return make


def _waltz(instrument, velocity):
    def make(a, start, beats, root, intervals):
        a.play(instrument, start, min(beats, 3), bass_note(root) + 12, velocity * 1.1)
        for beat in (1, 2):
            if beat < beats:
                for j, n in enumerate(voicing(root, intervals, 55)):
                    a.play(instrument, start + beat + 0.02 * j, 0.9, n, velocity * 0.7)
    return make


def _chords_on(instrument, beats_on, velocity, low=55, length=0.9):
    def make(a, start, beats, root, intervals):
        for beat in beats_on:
            if beat < beats:
                for n in voicing(root, intervals, low):
                    a.play(instrument, start + beat, min(length, beats - beat), n, velocity)
    return make


def _bass(instrument, velocity, walk):
    def make(a, start, beats, root, intervals):
        if walk and beats >= 4:
            half = beats / 2
            a.play(instrument, start, half, bass_note(root), velocity)
            a.play(instrument, start + half, half, bass_note(root) + 7 - 12 if root > 4 else bass_note(root) + 7,
                   velocity * 0.9)
        elif walk and beats == 6:  # six-eight: on the two strong beats
            a.play(instrument, start, 3, bass_note(root), velocity)
            a.play(instrument, start + 3, 3, bass_note(root), velocity * 0.85)
        else:
            a.play(instrument, start, beats, bass_note(root), velocity)
    return make


def _pad(instrument, velocity):
    def make(a, start, beats, root, intervals):
        for n in voicing(root, intervals, 53):
            a.play(instrument, start, beats, n, velocity)
    return make


ACCOMPANIMENT = {
    "harp arp": _arpeggio("harp", ["r", "5", "8", "10", "8", "5"], 0.5, 50),
    "guitar arp": _arpeggio("nylon guitar", ["r", "5", "8", "10"], 0.5, 54),
    "piano arp": _arpeggio("piano", ["r", "5", "10", "5"], 0.5, 44),
    "harp six-eight": _arpeggio("harp", ["r", "5", "8", "10", "8", "5"], 1.0, 50),
    "harp waltz": _waltz("harp", 54),
    "vibes chords": _chords_on("vibraphone", (0, 2), 40, length=1.8),
    "piano chords": _chords_on("piano", (1, 3), 40, length=0.7),
    "marimba chords": _chords_on("marimba", (1, 3), 38, length=0.5),
    "bass": _bass("acoustic bass", 64, walk=True),
    "soft bass": _bass("fretless bass", 60, walk=False),
    "pizzicato bass": _bass("pizzicato", 66, walk=True),
    "strings pad": _pad("strings", 44),
    "warm pad": _pad("warm pad", 40),
}


ROLLED_BY = {"harp arp": "harp", "guitar arp": "nylon guitar", "piano arp": "piano", "harp six-eight": "harp",
             "harp waltz": "harp", "vibes chords": "vibraphone", "piano chords": "piano",
             "marimba chords": "marimba"}
BASS_BY = {"bass": "acoustic bass", "soft bass": "fretless bass", "pizzicato bass": "pizzicato"}


def end_chord(a, style, start, beats):
    """The last bars: pads and bass hold the home chord; the others roll it slowly upwards and let it ring."""
    if style in BASS_BY:
        a.play(BASS_BY[style], start, beats, bass_note(0), 60)
    elif style in ROLLED_BY:
        for j, n in enumerate([48, 55, 60, 64, 67, 72]):
            a.play(ROLLED_BY[style], start + 0.18 * j, beats, n, 46)
    else:
        ACCOMPANIMENT[style](a, start, beats, 0, QUALITIES[""])


def arrange(tune):
    return Arranger(tune).build()
