"""The ten tunes, written out: traditional children's songs and lullabies, all long in the public domain.

A melody is a string of "pitch:beats" tokens ("r" is a rest); chords are "symbol:beats" tokens that run
alongside it from the first beat (a pickup gets an "r" chord). Everything is written in C and moved to
the tune's key when arranged. A tune's `plan` says how the arrangement unfolds (see arrange.py).
"""

from dataclasses import dataclass, field


@dataclass
class Tune:
    title: str
    meter: int  # beats in a bar
    bpm: float  # beats per minute
    key: int  # semitones up from C
    melody: str
    chords: str
    plan: dict = field(default_factory=dict)


TWINKLE = Tune(
    "Twinkle, Twinkle, Little Star", 4, 92, 2,
    melody="""
        C4:1 C4:1 G4:1 G4:1 A4:1 A4:1 G4:2   F4:1 F4:1 E4:1 E4:1 D4:1 D4:1 C4:2
        G4:1 G4:1 F4:1 F4:1 E4:1 E4:1 D4:2   G4:1 G4:1 F4:1 F4:1 E4:1 E4:1 D4:2
        C4:1 C4:1 G4:1 G4:1 A4:1 A4:1 G4:2   F4:1 F4:1 E4:1 E4:1 D4:1 D4:1 C4:2
    """,
    chords="""
        C:2 C:2 F:2 C:2  F:2 C:2 G:2 C:2
        C:2 F:2 C:2 G:2  C:2 F:2 C:2 G:2
        C:2 C:2 F:2 C:2  F:2 C:2 G:2 C:2
    """,
    plan={
        "intro": 4,
        "passes": [
            {"lead": [("music box", 12, 92)], "accompany": ["harp arp", "bass"]},
            {"lead": [("celesta", 12, 86), ("music box", 24, 48)],
             "accompany": ["harp arp", "bass", "strings pad"]},
        ],
    },
)

BRAHMS = Tune(
    "Brahms' Lullaby", 3, 84, 5,
    melody="""
        E4:.5 E4:.5
        G4:2 E4:.5 E4:.5   G4:2 E4:.5 G4:.5   C5:1.5 B4:.5 A4:1   A4:1 G4:1 D4:.5 E4:.5
        F4:1 D4:1 D4:.5 E4:.5   F4:2 D4:.5 F4:.5   B4:.5 A4:.5 G4:1 B4:1   C5:2 C4:.5 C4:.5
        C5:2 A4:.5 F4:.5   G4:2 E4:.5 C4:.5   F4:1 G4:1 A4:1   G4:2 C4:.5 C4:.5
        C5:2 A4:.5 F4:.5   G4:2 E4:.5 C4:.5   F4:1 E4:1 D4:1   C4:2
    """,
    chords="""
        r:1
        C:3 C:3 F:3 F:3   G7:3 G7:3 G7:3 C:3
        F:3 C:3 F:3 C:3   F:3 C:3 G7:3 C:2
    """,
    plan={
        "intro": 6,
        "passes": [
            {"lead": [("celesta", 12, 88)], "accompany": ["harp waltz", "soft bass", "warm pad"]},
            {"lead": [("flute", 0, 76), ("celesta", 12, 52)], "accompany": ["harp waltz", "soft bass", "warm pad"]},
        ],
    },
)

FRERE_JACQUES = Tune(
    "Frère Jacques", 4, 100, 5,
    melody="""
        C4:1 D4:1 E4:1 C4:1   C4:1 D4:1 E4:1 C4:1   E4:1 F4:1 G4:2   E4:1 F4:1 G4:2
        G4:.5 A4:.5 G4:.5 F4:.5 E4:1 C4:1   G4:.5 A4:.5 G4:.5 F4:.5 E4:1 C4:1
        C4:1 G3:1 C4:2   C4:1 G3:1 C4:2
    """,
    chords="C:4 C:4 C:4 C:4 C:4 C:4 C:4 C:4",
    plan={
        "intro": 4,
        "passes": [{"lead": [("marimba", 12, 90)], "accompany": ["pizzicato bass", "harp arp"]}],
        # then the song as a round: each voice comes in two bars after the one before
        "round": {"voices": [("marimba", 12, 86), ("vibraphone", 12, 80), ("flute", 12, 70)],
                  "entry": 8, "times": 1, "accompany": ["pizzicato bass", "harp arp"]},
    },
)

AU_CLAIR = Tune(
    "Au clair de la lune", 4, 100, 7,
    melody="""
        C4:1 C4:1 C4:1 D4:1   E4:2 D4:2   C4:1 E4:1 D4:1 D4:1   C4:4
        C4:1 C4:1 C4:1 D4:1   E4:2 D4:2   C4:1 E4:1 D4:1 D4:1   C4:4
        D4:1 D4:1 D4:1 D4:1   A3:2 A3:2   D4:1 C4:1 B3:1 A3:1   G3:4
        C4:1 C4:1 C4:1 D4:1   E4:2 D4:2   C4:1 E4:1 D4:1 D4:1   C4:4
    """,
    chords="""
        C:4 C:2 G:2 C:2 G:2 C:4
        C:4 C:2 G:2 C:2 G:2 C:4
        G:4 D7:4 G:4 G:4
        C:4 C:2 G:2 C:2 G:2 C:4
    """,
    plan={
        "intro": 4,
        "passes": [
            {"lead": [("flute", 12, 82)], "accompany": ["guitar arp", "soft bass"]},
            {"lead": [("vibraphone", 12, 84)], "accompany": ["guitar arp", "soft bass", "strings pad"], "from": 32},
        ],
    },
)

MARY = Tune(
    "Mary Had a Little Lamb", 4, 108, 0,
    melody="""
        E4:1 D4:1 C4:1 D4:1   E4:1 E4:1 E4:2   D4:1 D4:1 D4:2   E4:1 G4:1 G4:2
        E4:1 D4:1 C4:1 D4:1   E4:1 E4:1 E4:1 E4:1   D4:1 D4:1 E4:1 D4:1   C4:4
    """,
    chords="C:4 C:4 G:4 C:4 C:4 C:4 G:4 C:4",
    plan={
        "intro": 4,
        "passes": [
            {"lead": [("marimba", 12, 92)], "accompany": ["piano chords", "pizzicato bass"]},
            {"lead": [("kalimba", 12, 90)], "accompany": ["piano chords", "pizzicato bass"]},
            {"lead": [("marimba", 12, 88), ("glockenspiel", 24, 40)],
             "accompany": ["piano chords", "pizzicato bass", "strings pad"]},
        ],
    },
)

ODE_TO_JOY = Tune(
    "Ode to Joy", 4, 104, 0,
    melody="""
        E4:1 E4:1 F4:1 G4:1   G4:1 F4:1 E4:1 D4:1   C4:1 C4:1 D4:1 E4:1   E4:1.5 D4:.5 D4:2
        E4:1 E4:1 F4:1 G4:1   G4:1 F4:1 E4:1 D4:1   C4:1 C4:1 D4:1 E4:1   D4:1.5 C4:.5 C4:2
        D4:1 D4:1 E4:1 C4:1   D4:1 E4:.5 F4:.5 E4:1 C4:1   D4:1 E4:.5 F4:.5 E4:1 D4:1   C4:1 D4:1 G3:2
        E4:1 E4:1 F4:1 G4:1   G4:1 F4:1 E4:1 D4:1   C4:1 C4:1 D4:1 E4:1   D4:1.5 C4:.5 C4:2
    """,
    chords="""
        C:4 G:4 C:4 G:4   C:4 G:4 C:4 G:2 C:2
        G:2 C:2 G:2 C:2 G:4 C:2 G:2
        C:4 G:4 C:4 G:2 C:2
    """,
    plan={
        "intro": 4,
        "passes": [
            {"lead": [("vibraphone", 12, 88)], "accompany": ["piano arp", "soft bass"]},
            {"lead": [("flute", 12, 78), ("vibraphone", 12, 60)],
             "accompany": ["piano arp", "soft bass", "strings pad"], "from": 32},
        ],
    },
)

ROW_YOUR_BOAT = Tune(
    # six-eight: a beat here is an eighth note
    "Row, Row, Row Your Boat", 6, 186, 3,
    melody="""
        C4:3 C4:3   C4:2 D4:1 E4:3   E4:2 D4:1 E4:2 F4:1   G4:6
        C5:1 C5:1 C5:1 G4:1 G4:1 G4:1   E4:1 E4:1 E4:1 C4:1 C4:1 C4:1   G4:2 F4:1 E4:2 D4:1   C4:6
    """,
    chords="C:6 C:6 C:6 C:6 C:6 C:6 G:6 C:6",
    plan={
        "intro": 12,
        "passes": [{"lead": [("music box", 12, 90)], "accompany": ["harp six-eight", "soft bass"]}],
        "round": {"voices": [("music box", 12, 86), ("celesta", 12, 80), ("kalimba", 0, 84)],
                  "entry": 12, "times": 2, "accompany": ["harp six-eight", "soft bass"]},
    },
)

LONDON_BRIDGE = Tune(
    "London Bridge", 4, 104, 5,
    melody="""
        G4:1.5 A4:.5 G4:1 F4:1   E4:1 F4:1 G4:2   D4:1 E4:1 F4:2   E4:1 F4:1 G4:2
        G4:1.5 A4:.5 G4:1 F4:1   E4:1 F4:1 G4:2   D4:2 G4:2   E4:1 C4:3
    """,
    chords="C:4 C:4 G:4 C:4 C:4 C:4 G:4 C:4",
    plan={
        "intro": 4,
        "passes": [
            {"lead": [("kalimba", 0, 104)], "accompany": ["marimba chords", "pizzicato bass"]},
            {"lead": [("vibraphone", 0, 96)], "accompany": ["marimba chords", "pizzicato bass"]},
            {"lead": [("kalimba", 0, 100), ("music box", 12, 56)],
             "accompany": ["marimba chords", "pizzicato bass", "warm pad"]},
        ],
    },
)

HAENSCHEN_KLEIN = Tune(
    # also sung as "Lightly Row"
    "Hänschen klein", 4, 104, 2,
    melody="""
        G4:1 E4:1 E4:2   F4:1 D4:1 D4:2   C4:1 D4:1 E4:1 F4:1   G4:1 G4:1 G4:2
        G4:1 E4:1 E4:2   F4:1 D4:1 D4:2   C4:1 E4:1 G4:1 G4:1   C4:4
        D4:1 D4:1 D4:1 D4:1   D4:1 E4:1 F4:2   E4:1 E4:1 E4:1 E4:1   E4:1 F4:1 G4:2
        G4:1 E4:1 E4:2   F4:1 D4:1 D4:2   C4:1 E4:1 G4:1 G4:1   C4:4
    """,
    chords="""
        C:4 G7:4 C:4 C:4   C:4 G7:4 C:2 G:2 C:4
        G:4 G7:4 C:4 C:4   C:4 G7:4 C:2 G:2 C:4
    """,
    plan={
        "intro": 4,
        "passes": [
            {"lead": [("recorder", 12, 80)], "accompany": ["guitar arp", "soft bass"]},
            {"lead": [("celesta", 12, 86)], "accompany": ["guitar arp", "soft bass", "warm pad"], "from": 32},
        ],
    },
)

ALLE_MEINE_ENTCHEN = Tune(
    "Alle meine Entchen", 4, 108, 7,
    melody="""
        C4:1 D4:1 E4:1 F4:1   G4:2 G4:2   A4:1 A4:1 A4:1 A4:1   G4:4
        A4:1 A4:1 A4:1 A4:1   G4:4   F4:1 F4:1 F4:1 F4:1   E4:2 E4:2
        D4:1 D4:1 D4:1 D4:1   C4:4
    """,
    chords="C:4 C:4 F:4 C:4 F:4 C:4 G7:4 C:4 G:4 C:4",
    plan={
        "intro": 4,
        "passes": [
            {"lead": [("vibraphone", 0, 88)], "accompany": ["piano chords", "pizzicato bass"]},
            {"lead": [("music box", 12, 90)], "accompany": ["harp arp", "soft bass"]},
            {"lead": [("ocarina", 0, 76), ("vibraphone", 12, 52)],
             "accompany": ["piano chords", "pizzicato bass", "strings pad"]},
        ],
    },
)

# music1 ... music10, in this order
TUNES = [TWINKLE, BRAHMS, FRERE_JACQUES, AU_CLAIR, MARY, ODE_TO_JOY, ROW_YOUR_BOAT, LONDON_BRIDGE,
         HAENSCHEN_KLEIN, ALLE_MEINE_ENTCHEN]
