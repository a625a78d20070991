#!/usr/bin/python3
"""Decodes the shipped music tracks and reports what an ear would check first.

For every assets/musicN.mp3: size, duration, rate and channels; sample peak, RMS and integrated loudness;
the loudest three-second stretch (sudden loud passages); the share of energy above 5 kHz (harshness);
and the level of the last half second (the fade-out). Exits non-zero when a track is out of bounds.
"""

import os
import subprocess
import sys
import tempfile

import numpy as np

from audio import loudness, read_wav
from make_music import ASSETS, TARGET_LUFS
from tunes import TUNES

MIN_SECONDS, MAX_SECONDS = 30, 90
MAX_BYTES = 1_050_000


def db(v):
    return 20 * np.log10(max(v, 1e-12))


def check(path, work):
    wav = os.path.join(work, "decoded.wav")
    subprocess.run(["lame", "--quiet", "--decode", path, wav], check=True)
    x, rate = read_wav(wav)
    seconds = len(x) / rate
    size = os.path.getsize(path)
    lufs = loudness(x, rate)
    window = 3 * rate
    short = max(loudness(x[i:i + window], rate) for i in range(0, max(1, len(x) - window), rate))
    spectrum = np.abs(np.fft.rfft(x.mean(axis=1))) ** 2
    freqs = np.fft.rfftfreq(len(x), 1 / rate)
    bright = spectrum[freqs > 5000].sum() / spectrum.sum()
    tail = db(np.sqrt(np.mean(x[-rate // 2:] ** 2)))
    faults = []
    if not MIN_SECONDS <= seconds <= MAX_SECONDS:
        faults.append("duration")
    if size > MAX_BYTES:
        faults.append("size")
    if abs(lufs - TARGET_LUFS) > 0.5:
        faults.append("loudness")
    if db(np.abs(x).max()) > -0.5:
        faults.append("peak")
    if tail > -45:
        faults.append("no fade")
    print(f"{os.path.basename(path):12s} {size / 1024:6.0f} KiB {seconds:5.1f} s {rate} Hz {x.shape[1]} ch  "
          f"peak {db(np.abs(x).max()):5.1f} dBFS  rms {db(np.sqrt(np.mean(x ** 2))):5.1f} dBFS  "
          f"{lufs:5.1f} LUFS  loudest 3 s {short:5.1f}  >5 kHz {bright * 100:4.1f} %  "
          f"tail {tail:5.1f} dB  {', '.join(faults) or 'ok'}")
    return not faults


def main():
    ok = True
    with tempfile.TemporaryDirectory() as work:
        for n in range(1, len(TUNES) + 1):
            ok &= check(os.path.join(ASSETS, f"music{n}.mp3"), work)
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
