"""Audio helpers for the music generator: WAV reading and writing, loudness, a gentle peak limiter, fades.

Loudness is the integrated, gated, K-weighted loudness of ITU-R BS.1770 (in LUFS). The K-weighting is
applied as its magnitude response on the whole signal's spectrum: the power it measures is the same as
running the two filters, and numpy alone suffices.
"""

import math
import struct
import wave

import numpy as np


def read_wav(path):
    """(samples as float array [n, channels], rate) for 16-bit PCM or 32-bit float WAV files."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a WAV file")
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            fmt = list(struct.unpack("<HHIIHH", body[:16]))
            if fmt[0] == 0xFFFE and len(body) >= 26:  # extensible: the real tag opens the sub-format
                fmt[0] = struct.unpack("<H", body[24:26])[0]
        elif cid == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if fmt is None or samples is None:
        raise ValueError(f"{path}: no format or data chunk")
    tag, channels, rate, _, _, bits = fmt
    if tag == 3 and bits == 32:
        x = np.frombuffer(samples[:len(samples) // 4 * 4], dtype="<f4").astype(np.float64)
    elif tag == 1 and bits == 16:
        x = np.frombuffer(samples[:len(samples) // 2 * 2], dtype="<i2").astype(np.float64) / 32768.0
    else:
        raise ValueError(f"{path}: unsupported sample format {tag}/{bits}")
    return x[:len(x) // channels * channels].reshape(-1, channels), rate


def write_wav16(path, x, rate, seed=0):
    """16-bit PCM with triangular dither."""
    rng = np.random.default_rng(seed)
    dither = (rng.random(x.shape) - rng.random(x.shape)) / 32768.0
    pcm = np.clip(np.round((x + dither) * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(x.shape[1])
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def _biquad_response(b, a, w):
    z = np.exp(-1j * w)
    return (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)


def k_weighting(rate, n):
    """|H| of the BS.1770 pre-filter (high shelf, then high pass) at the rfft bins of n samples."""
    w = 2 * np.pi * np.fft.rfftfreq(n, 1.0 / rate) / rate
    # high shelf: +4 dB above about 1.7 kHz, the head's effect on what we hear
    f0, gain, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / rate)
    vh = 10 ** (gain / 20)
    vb = vh ** 0.4996667741545416
    shelf = _biquad_response([vh + vb * k / q + k * k, 2 * (k * k - vh), vh - vb * k / q + k * k],
                             [1 + k / q + k * k, 2 * (k * k - 1), 1 - k / q + k * k], w)
    # high pass at about 38 Hz: the lowest notes count for little
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / rate)
    a0 = 1 + k / q + k * k  # only the poles are scaled; the zeros stay at unit gain, as the standard has it
    high = _biquad_response([1, -2, 1], [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0], w)
    return np.abs(shelf * high)


def loudness(x, rate):
    """Integrated loudness in LUFS; -inf for silence."""
    n = len(x)
    if n < rate // 2:
        return float("-inf")
    response = k_weighting(rate, n)
    weighted = np.stack([np.fft.irfft(np.fft.rfft(x[:, c]) * response, n) for c in range(x.shape[1])], axis=1)
    block, hop = int(0.4 * rate), int(0.1 * rate)
    power = np.sum(weighted ** 2, axis=1)
    cumulative = np.concatenate([[0.0], np.cumsum(power)])
    starts = np.arange(0, n - block + 1, hop)
    z = (cumulative[starts + block] - cumulative[starts]) / block
    levels = -0.691 + 10 * np.log10(np.maximum(z, 1e-20))
    z = z[levels > -70]
    if len(z) == 0:
        return float("-inf")
    relative = -0.691 + 10 * np.log10(z.mean()) - 10
    z = z[-0.691 + 10 * np.log10(z) > relative]
    return float(-0.691 + 10 * np.log10(z.mean()))


def limit(x, ceiling, rate):
    """Keeps peaks under `ceiling` with a smooth gain that dips only around the loud spots."""
    step = max(1, int(0.002 * rate))
    peak = np.abs(x).max(axis=1)
    blocks = -(-len(peak) // step)
    padded = np.pad(peak, (0, blocks * step - len(peak)))
    need = np.minimum(1.0, ceiling / np.maximum(padded.reshape(blocks, step).max(axis=1), 1e-9))
    # reach a dip a few milliseconds early and recover slowly, so it is not heard
    spread = np.copy(need)
    for shift in range(1, 4):
        spread = np.minimum(spread, np.roll(need, -shift))
    release = math.exp(-1.0 / (0.08 * rate / step))
    smooth = np.empty_like(spread)
    g = 1.0
    for i, target in enumerate(spread):
        g = target if target < g else target + (g - target) * release
        smooth[i] = g
    gain = np.interp(np.arange(len(peak)), np.arange(blocks) * step + step / 2, smooth)
    return x * np.minimum(gain, need.repeat(step)[:len(peak)])[:, None]


def fade(x, rate, fade_in, fade_out):
    out = x.copy()
    n_in, n_out = int(fade_in * rate), int(fade_out * rate)
    if n_in:
        out[:n_in] *= (0.5 - 0.5 * np.cos(np.linspace(0, math.pi, n_in)))[:, None]
    if n_out:
        out[-n_out:] *= (0.5 + 0.5 * np.cos(np.linspace(0, math.pi, n_out)))[:, None]
    return out


def trim(x, threshold=10 ** (-70 / 20), keep_lead=0.05, rate=44100):
    """Drops silence before the first sound (keeping a short lead) and after the last."""
    loud = np.nonzero(np.abs(x).max(axis=1) > threshold)[0]
    if len(loud) == 0:
        return x[:0]
    first = max(0, loud[0] - int(keep_lead * rate))
    return x[first:loud[-1] + 1]
