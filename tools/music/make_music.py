#!/usr/bin/python3
"""Writes the ten music tracks, assets/music1.mp3 ... music10.mp3.

Each tune is arranged into a MIDI file, played by fluidsynth through the General MIDI soundfont into a
floating-point WAV, brought to one common loudness with its peaks kept clear of clipping, faded out at
the end and encoded with lame. Usage: make_music.py [number ...] (default: all ten).
"""

import os
import subprocess
import sys
import tempfile

import numpy as np

from arrange import arrange
from audio import fade, limit, loudness, read_wav, trim, write_wav16
from tunes import TUNES

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(REPO, "assets")
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RATE = 44100
TARGET_LUFS = -18.0  # calm background level; all tracks sit here
CEILING = 10 ** (-1.5 / 20)  # sample peaks stay 1.5 dB under full scale, room for the encoder
FADE_OUT = 3.0  # seconds
BITRATE = 96  # kbit/s, joint stereo


def render(midi, wav):
    subprocess.run(
        ["fluidsynth", "-ni", "-q", "-g", "0.5", "-r", str(RATE), "-O", "float", "-T", "wav", "-F", wav,
         "-o", "synth.reverb.active=1", "-o", "synth.reverb.room-size=0.62", "-o", "synth.reverb.damp=0.45",
         "-o", "synth.reverb.width=0.9", "-o", "synth.reverb.level=0.75",
         "-o", "synth.chorus.active=1", "-o", "synth.polyphony=256",
         SOUNDFONT, midi],
        check=True, stdout=subprocess.DEVNULL)


def master(x):
    # fade first, so the loudness measured is the loudness shipped
    x = fade(trim(x, rate=RATE), RATE, fade_in=0.01, fade_out=FADE_OUT)
    x = x * 10 ** ((TARGET_LUFS - loudness(x, RATE)) / 20)
    if np.abs(x).max() > CEILING:
        x = limit(x, CEILING, RATE)
    return x


def encode(wav, mp3, title):
    subprocess.run(
        ["lame", "--quiet", "-b", str(BITRATE), "--cbr", "-m", "j", "-q", "2", "--resample", "44.1",
         "--tt", title, "--ta", "Glimmer", wav, mp3],
        check=True)


def make(number, tune, work):
    midi = os.path.join(work, f"music{number}.mid")
    raw = os.path.join(work, f"music{number}-raw.wav")
    final = os.path.join(work, f"music{number}.wav")
    arrange(tune).write(midi)
    render(midi, raw)
    x, rate = read_wav(raw)
    if rate != RATE or x.shape[1] != 2:
        raise RuntimeError(f"fluidsynth gave {rate} Hz, {x.shape[1]} channels")
    x = master(x)
    mp3 = os.path.join(ASSETS, f"music{number}.mp3")
    # the encoder thins the stereo a little and so the level; measure what a player decodes and make up for it
    for _ in range(2):
        write_wav16(final, x, RATE, seed=number)
        encode(final, mp3, tune.title)
        decoded = os.path.join(work, "decoded.wav")
        subprocess.run(["lame", "--quiet", "--decode", mp3, decoded], check=True)
        shortfall = TARGET_LUFS - loudness(read_wav(decoded)[0], RATE)
        if abs(shortfall) < 0.1:
            break
        x = np.clip(x * 10 ** (shortfall / 20), -1.0, 1.0)
    print(f"{mp3}: {tune.title}, {len(x) / RATE:.1f} s, {os.path.getsize(mp3) // 1024} KiB")


def main(numbers):
    numbers = [int(n) for n in numbers] or list(range(1, len(TUNES) + 1))
    with tempfile.TemporaryDirectory() as work:
        for n in numbers:
            make(n, TUNES[n - 1], work)


if __name__ == "__main__":
    main(sys.argv[1:])
