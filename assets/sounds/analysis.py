#!/usr/bin/python3
"""Measures of finished sounds shared by the asset tests and the listening sheets: a voice's
pitch track, loudness over spans (K-weighted, as EBU R 128 weighs it) and what a small
speaker, which passes little below 350 Hz, leaves of a sound."""
import math

import numpy as np
from scipy.signal import lfilter

import soundgen

SMALL_SPEAKER_HZ = 350     # a phone's or a tablet's speaker gives little below this


# ---------------------------------------------------------------------------------------------
# Pitch
# ---------------------------------------------------------------------------------------------

def f0_track(samples, rate, low=100.0, high=800.0, hop=0.01, window=0.03, threshold=0.15,
             floor_db=-35.0):
    """The fundamental every hop (YIN: the first dip of the cumulative-mean-normalised
    difference below the threshold), 0 where the sound is unvoiced or quieter than floor_db
    under its peak."""
    x = np.asarray(samples, dtype=float)
    n, h = int(window * rate), int(hop * rate)
    tmin, tmax = int(rate / high), int(rate / low) + 1
    if len(x) < n + tmax + 1:
        return np.zeros(0)
    starts = np.arange(0, len(x) - n - tmax, h)
    floor = (np.max(np.abs(x)) * 10 ** (floor_db / 20)) ** 2
    size = 1 << int(math.ceil(math.log2(n + tmax + n)))
    squares = np.concatenate([[0.0], np.cumsum(x * x)])
    out = np.zeros(len(starts))
    lags = np.arange(1, tmax + 1)
    for i, s in enumerate(starts):
        head = x[s:s + n]
        if np.mean(head * head) < floor:
            continue
        span = x[s:s + n + tmax]
        r = np.fft.irfft(np.fft.rfft(span, size) * np.conj(np.fft.rfft(head, size)), size)
        energy = squares[s + lags + n] - squares[s + lags]
        d = squares[s + n] - squares[s] + energy - 2 * r[1:tmax + 1]
        cm = d * lags / np.maximum(np.cumsum(d), 1e-12)
        below = np.nonzero(cm[tmin - 1:tmax - 1] < threshold)[0]
        if not len(below):
            continue
        k = below[0] + tmin - 1
        while k + 1 < tmax - 1 and cm[k + 1] < cm[k]:
            k += 1
        a, b, c = cm[k - 1], cm[k], cm[k + 1]
        shift = 0.5 * (a - c) / (a - 2 * b + c) if a - 2 * b + c else 0.0
        out[i] = rate / (k + 1 + shift)
    return out


def semitones(hz, reference=100.0):
    return 12 * np.log2(np.asarray(hz, dtype=float) / reference)


def intonation_span(track):
    """Half tones from the low to the high of a line's melody (5th to 95th percentile of its
    voiced frames), so one stray frame does not count."""
    voiced = track[track > 0]
    if len(voiced) < 5:
        return 0.0
    st = semitones(voiced)
    return float(np.percentile(st, 95) - np.percentile(st, 5))


def end_rise(track, seconds=0.3, hop=0.01):
    """Half tones from the line's median to the median of its last voiced stretch: above 0 a
    line rises at its end, as a question does."""
    voiced = np.nonzero(track > 0)[0]
    if len(voiced) < 10:
        return 0.0
    last = voiced[voiced >= voiced[-1] - int(seconds / hop)]
    return float(np.median(semitones(track[last])) - np.median(semitones(track[voiced])))


# ---------------------------------------------------------------------------------------------
# Loudness over spans
# ---------------------------------------------------------------------------------------------

def k_weighted(samples, rate):
    """The samples through EBU R 128's K filter (its high shelf and its high-pass), designed for
    this rate."""
    x = np.asarray(samples, dtype=float)
    # High shelf, +4 dB above about 1.7 kHz: the head's effect.
    gain, q, fc = 3.999843853973347, 0.7071752369554196, 1681.974450955533
    a, w = 10 ** (gain / 40), 2 * math.pi * fc / rate
    alpha, cw = math.sin(w) / (2 * q), math.cos(w)
    b = [a * ((a + 1) + (a - 1) * cw + 2 * math.sqrt(a) * alpha), -2 * a * ((a - 1) + (a + 1) * cw),
         a * ((a + 1) + (a - 1) * cw - 2 * math.sqrt(a) * alpha)]
    den = [(a + 1) - (a - 1) * cw + 2 * math.sqrt(a) * alpha, 2 * ((a - 1) - (a + 1) * cw),
           (a + 1) - (a - 1) * cw - 2 * math.sqrt(a) * alpha]
    x = lfilter(b, den, x)
    # High-pass at about 38 Hz.
    q, fc = 0.5003270373238773, 38.13547087602444
    w = 2 * math.pi * fc / rate
    alpha, cw = math.sin(w) / (2 * q), math.cos(w)
    return lfilter([(1 + cw) / 2, -(1 + cw), (1 + cw) / 2], [1 + alpha, -2 * cw, 1 - alpha], x)


def power_sums(samples, rate):
    """Running sum of the K-weighted power, so the loudness over any span is two look-ups."""
    y = k_weighted(samples, rate)
    return np.concatenate([[0.0], np.cumsum(y * y)])


def span_loudness(sums, start, end):
    """Loudness (LUFS, ungated) of samples start..end from power_sums; the span may wrap past
    the end (a loop)."""
    total, n = sums[-1], len(sums) - 1
    energy, length = 0.0, end - start
    while end > n:
        energy += total - sums[start % n] if start < n else total
        end -= n
        start = 0 if start < n else start - n
    energy += sums[end] - sums[start]
    return -0.691 + 10 * math.log10(max(energy / max(length, 1), 1e-20))


# ---------------------------------------------------------------------------------------------
# Small speakers
# ---------------------------------------------------------------------------------------------

def small_speaker_loss(samples, rate):
    """Loudness units a sound loses through a 350 Hz high-pass, measured as the build measures
    loudness (ffmpeg's ebur128, a click over one 400 ms block). The high-pass is a steep one
    (sox's sinc), as a small speaker's cone simply stops moving."""
    full, _ = soundgen.loudness(samples, rate)
    passed = soundgen.sox_effects(samples, ["sinc", str(SMALL_SPEAKER_HZ)], rate)
    through, _ = soundgen.loudness(passed, rate)
    return full - (through if through is not None else -99.0)
