#!/usr/bin/env python3
"""Writes sound files in the engine's layouts with the Python standard library
only, sharing no code with the engine's codec:

  make_sounds.py fixtures DIR   the test files (WAVE and QSND variants, a 5 s
                                ADPCM file with its reference decode, a
                                resampling reference)
  make_sounds.py content DIR    the sample content's sounds, under DIR/sounds

The ADPCM is the engine's headerless IMA ADPCM: one predictor and step index
over the whole data from 0 and 0, high nibble first."""
import math
import os
import struct
import sys
import wave

STEPS = [7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66,
         73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449,
         494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272,
         2499, 2749, 3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493,
         10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767]
INDEX_MOVES = [-1, -1, -1, -1, 2, 4, 6, 8]


def clamp(v, lo, hi):
    return lo if v < lo else hi if v > hi else v


def adpcm_step(code, predictor, index):
    step = STEPS[index]
    diff = step >> 3
    if code & 4:
        diff += step
    if code & 2:
        diff += step >> 1
    if code & 1:
        diff += step >> 2
    predictor = clamp(predictor - diff if code & 8 else predictor + diff, -32768, 32767)
    index = clamp(index + INDEX_MOVES[code & 7], 0, 88)
    return predictor, index


def adpcm_encode(samples):
    """Samples (an even count) to bytes, choosing each code by trying all 16."""
    predictor, index = 0, 0
    codes = []
    for s in samples:
        best = None
        for code in range(16):
            p, _ = adpcm_step(code, predictor, index)
            err = abs(p - s)
            if best is None or err < best[0]:
                best = (err, code)
        code = best[1]
        predictor, index = adpcm_step(code, predictor, index)
        codes.append(code)
    if len(codes) % 2:
        codes.append(0)
    return bytes((codes[i] << 4) | codes[i + 1] for i in range(0, len(codes), 2))


def adpcm_decode(data):
    predictor, index = 0, 0
    out = []
    for b in data:
        for code in (b >> 4, b & 15):
            predictor, index = adpcm_step(code, predictor, index)
            out.append(predictor)
    return out


def resample_linear(samples, step_num, step_den, frames):
    """The mixer's linear interpolation in 1/32768 steps: output frame k reads
    the source at k x step, samples before index 0 missing; the frame after the
    last reads as 0."""
    h = int(step_num * 32768 / step_den + 0.5)
    out, f = [], 0
    for _ in range(frames):
        i, t = f >> 15, f & 32767
        a = samples[i] if i < len(samples) else 0
        b = samples[i + 1] if i + 1 < len(samples) else 0
        out.append(a + (((b - a) * t + 16384) >> 15))
        f += h
    return out


def sine(freq, rate, frames, peak, phase=0.0):
    return [int(round(peak * math.sin(2 * math.pi * freq * n / rate + phase))) for n in range(frames)]


def pcm16(samples):
    return struct.pack("<%dh" % len(samples), *samples)


def riff(chunks):
    body = b"WAVE" + b"".join(cid + struct.pack("<I", len(data)) + data for cid, data in chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def fmt_chunk(tag, channels, rate, bits, extra=b""):
    block = max(1, channels * bits // 8)
    return b"fmt ", struct.pack("<HHIIHH", tag, channels, rate, rate * block, block, bits) + extra


def wave_pcm16(channels, rate, samples):
    """Through the standard library's own writer."""
    import io
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm16(samples))
    return buf.getvalue()


QSND_FIELDS = [  # flag, struct format
    (0x0001, "B"), (0x0002, "B"), (0x0004, "H"), (0x0008, "II"), (0x0010, "B"), (0x0020, "B"),
    (0x0040, "B"), (0x0080, "B"), (0x0100, "I"), (0x0200, "H"), (0x0400, "h"), (0x0800, "b")]


def qsnd(rate, data, flags=0, values=None, header_length=None, size=None):
    """values: flag -> tuple of the field's values, in the table's order."""
    values = values or {}
    header = struct.pack("<HH", flags, rate)
    for flag, fmt in QSND_FIELDS:
        if flags & flag:
            header += struct.pack("<" + fmt, *values[flag])
    length = len(header) if header_length is None else header_length
    header = header.ljust(length, b"\0")[:max(length, 0)]
    total = 2 + length + len(data) if size is None else size
    return b"QSND" + struct.pack("<IH", total, length) + header + data


def put(folder, name, data):
    path = os.path.join(folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as fh:
        fh.write(data)


def write_fixtures(out):
    tone = sine(440, 22050, 500, 12000)
    put(out, "mono16_1000.wav", wave_pcm16(1, 22050, tone))
    stereo = [v for s in sine(440, 22050, 300, 9000) for v in (s, -s)]
    put(out, "stereo16.wav", wave_pcm16(2, 22050, stereo))
    put(out, "pcm8.wav", riff([fmt_chunk(1, 1, 22050, 8), (b"data", bytes(100))]))
    put(out, "tag17_bits16.wav", riff([fmt_chunk(17, 1, 22050, 16), (b"data", bytes(100))]))
    adpcm = adpcm_encode(sine(300, 22050, 600, 8000))
    # An odd chunk before the format and an extended format chunk: both skipped.
    put(out, "tag17_bits4.wav", riff([(b"LIST", b"abc"), fmt_chunk(17, 1, 22050, 4, b"\x02\x00\xf9\x01"),
                                      (b"data", adpcm)]))
    put(out, "channels0.wav", riff([fmt_chunk(1, 0, 22050, 16), (b"data", bytes(100))]))
    put(out, "channels3.wav", riff([fmt_chunk(1, 3, 22050, 16), (b"data", bytes(102))]))
    put(out, "rate0.wav", riff([fmt_chunk(1, 1, 0, 16), (b"data", bytes(100))]))
    put(out, "data_before_fmt.wav", riff([(b"data", bytes(100)), fmt_chunk(1, 1, 22050, 16)]))

    put(out, "flags0.qsn", qsnd(22050, adpcm))
    put(out, "loop_1000_0.qsn", qsnd(22050, adpcm, 0x0008, {0x0008: (1000, 0)}))
    put(out, "header60.qsn", qsnd(22050, adpcm, 0x0001, {0x0001: (1,)}, header_length=60))
    every = {0x0001: (1,), 0x0002: (16,), 0x0004: (7,), 0x0008: (10, 200), 0x0010: (0,), 0x0020: (3,),
             0x0040: (4,), 0x0080: (0,), 0x0100: (500,), 0x0200: (9,), 0x0400: (-5,), 0x0800: (-6,)}
    put(out, "every_flag.qsn", qsnd(11025, pcm16(tone), 0x0FFF, every))
    put(out, "size_below_header.qsn", qsnd(22050, adpcm, size=3))
    put(out, "frames_over_data.qsn", qsnd(22050, adpcm, 0x0100, {0x0100: (2 * len(adpcm) + 2,)}))
    put(out, "channels3.qsn", qsnd(22050, adpcm, 0x0001, {0x0001: (3,)}))
    put(out, "rate0.qsn", qsnd(0, adpcm))
    put(out, "encoding2.qsn", qsnd(22050, adpcm, 0x0080, {0x0080: (2,)}))

    # Five seconds of a sweep with a jump, the decoder's whole range at work.
    rate = 22050
    sweep = [int(20000 * math.sin(2 * math.pi * (100 + 900 * n / (5 * rate)) * n / rate)) for n in range(5 * rate)]
    sweep[rate] = 32767
    sweep[rate + 1] = -32768
    long_adpcm = adpcm_encode(sweep)
    put(out, "adpcm_5s.qsn", qsnd(rate, long_adpcm))
    put(out, "adpcm_5s.pcm", pcm16(adpcm_decode(long_adpcm)))

    # A 22050 Hz source for the 44100 Hz mixer: the reference interpolation
    # of 2048 output frames.
    source = sine(1000, 22050, 1200, 16384)
    put(out, "sine1k_22050.wav", wave_pcm16(1, 22050, source))
    put(out, "sine1k_22050_x2.pcm", pcm16(resample_linear(source, 22050, 44100, 2048)))
    put(out, "sine1k_44100.wav", wave_pcm16(1, 44100, sine(1000, 44100, 44100, 16384)))


def write_content(out):
    rate = 44100
    put(out, "sounds/test_tone.wav", wave_pcm16(1, rate, sine(1000, rate, rate, 16384)))
    click = [int(20000 * math.exp(-n / 60.0) * math.sin(2 * math.pi * 2500 * n / rate)) for n in range(882)]
    put(out, "sounds/click.wav", wave_pcm16(1, rate, click))
    # The menu's focus step: a 30 ms tick, lower and softer than the click
    # and faded in over 1 ms so it starts without a pop.
    tick = [int(7000 * min(1.0, n / 44.0) * math.exp(-n / 200.0) * math.sin(2 * math.pi * 1500 * n / rate))
            for n in range(1323)]
    put(out, "sounds/menu_next.wav", wave_pcm16(1, rate, tick))
    # A drum passing an item: a 15 ms tick at 3 kHz, shorter and brighter
    # than the focus step so a fast spin stays a clear series of clicks;
    # faded in over 1 ms.
    drum = [int(6000 * min(1.0, n / 44.0) * math.exp(-n / 120.0) * math.sin(2 * math.pi * 3000 * n / rate))
            for n in range(662)]
    put(out, "sounds/menu_tick.wav", wave_pcm16(1, rate, drum))
    # A window opening and closing: 0.15 s glides, up an octave from 600 Hz
    # and down from 1200 Hz, faded in over 2 ms and out under a half-sine so
    # neither ends with a pop.
    for name, f0, f1 in (("menu_open", 600.0, 1200.0), ("menu_close", 1200.0, 600.0)):
        frames = int(0.15 * rate)
        phase = 0.0
        glide = []
        for n in range(frames):
            phase += 2 * math.pi * (f0 + (f1 - f0) * n / frames) / rate
            glide.append(int(9000 * min(1.0, n / 88.0) * math.sin(math.pi * n / frames) * math.sin(phase)))
        put(out, "sounds/%s.wav" % name, wave_pcm16(1, rate, glide))
    # A button's press: a 40 ms click at 2 kHz over a 1 kHz body, faded in
    # over 1 ms, between the focus tick and the louder click.
    press = [int(min(1.0, n / 44.0) * math.exp(-n / 300.0) * (9000 * math.sin(2 * math.pi * 2000 * n / rate)
                                                                 + 5000 * math.sin(2 * math.pi * 1000 * n / rate)))
             for n in range(1764)]
    put(out, "sounds/menu_click.wav", wave_pcm16(1, rate, press))
    # A base-camp station tapped: two short rising notes (880 Hz, then
    # 1320 Hz, 60 ms each) under a fast decay, faded in over 1 ms.
    chime = []
    for f in (880.0, 1320.0):
        chime += [int(8000 * min(1.0, n / 44.0) * math.exp(-n / 700.0) * math.sin(2 * math.pi * f * n / rate))
                  for n in range(2646)]
    put(out, "sounds/menu_station_tap.wav", wave_pcm16(1, rate, chime))
    # The mission's HUD: a button's action, a 50 ms tick at 1.5 kHz under a
    # fast decay; a card's warning, two falling notes (660 Hz, then 440 Hz,
    # 80 ms each); a card's success, two rising ones (660 Hz, then 990 Hz).
    # Each faded in over 1 ms.
    tick = [int(8000 * min(1.0, n / 44.0) * math.exp(-n / 400.0) * math.sin(2 * math.pi * 1500 * n / rate))
            for n in range(2205)]
    put(out, "sounds/menu_action.wav", wave_pcm16(1, rate, tick))
    # A dragged operative comes over something it can act on: a 30 ms blip
    # at 1.2 kHz under a fast decay, faded in over 1 ms.
    blip = [int(7000 * min(1.0, n / 44.0) * math.exp(-n / 250.0) * math.sin(2 * math.pi * 1200 * n / rate))
            for n in range(1323)]
    put(out, "sounds/menu_value.wav", wave_pcm16(1, rate, blip))
    for name, notes in (("menu_obj_warning", (660.0, 440.0)), ("menu_obj_success", (660.0, 990.0))):
        pair = []
        for f in notes:
            pair += [int(8000 * min(1.0, n / 44.0) * math.exp(-n / 1200.0) * math.sin(2 * math.pi * f * n / rate))
                     for n in range(3528)]
        put(out, "sounds/%s.wav" % name, wave_pcm16(1, rate, pair))
    # The notification banner: a 0.2 s glide up as it slides in, a 0.15 s
    # glide down as a message is tapped away, both faded in over 2 ms and
    # out under a half-sine.
    for name, f0, f1, seconds in (("notify_appear", 500.0, 900.0, 0.2), ("notify_dismiss", 900.0, 500.0, 0.15)):
        frames = int(seconds * rate)
        phase = 0.0
        glide = []
        for n in range(frames):
            phase += 2 * math.pi * (f0 + (f1 - f0) * n / frames) / rate
            glide.append(int(8000 * min(1.0, n / 88.0) * math.sin(math.pi * n / frames) * math.sin(phase)))
        put(out, "sounds/%s.wav" % name, wave_pcm16(1, rate, glide))
    # Text being typed, looped while a message is revealed: three soft 12 ms
    # keys in a quarter second, each at rest before the next, so the loop
    # point falls in silence.
    key_frames = int(0.012 * rate)
    typing = [0] * int(0.25 * rate)
    for k, f in enumerate((2200.0, 1900.0, 2500.0)):
        start = k * len(typing) // 3
        for n in range(key_frames):
            typing[start + n] = int(5000 * min(1.0, n / 22.0) * math.exp(-n / 90.0) * math.sin(2 * math.pi * f * n / rate))
    put(out, "sounds/text_type.wav", wave_pcm16(1, rate, typing))
    # A gauge's blink: a 60 ms beep at 1.8 kHz under a half-sine.
    blink_frames = int(0.06 * rate)
    blink = [int(7000 * math.sin(math.pi * n / blink_frames) * math.sin(2 * math.pi * 1800 * n / rate))
             for n in range(blink_frames)]
    put(out, "sounds/blink.wav", wave_pcm16(1, rate, blink))
    # A station screen's idle loop: a soft one-second murmur of 80 Hz and
    # 120 Hz, whole cycles of both, so the loop has no seam.
    idle = [int(2500 * math.sin(2 * math.pi * 80 * n / rate) + 1200 * math.sin(2 * math.pi * 120 * n / rate))
            for n in range(rate)]
    put(out, "sounds/station_idle.wav", wave_pcm16(1, rate, idle))
    # Headquarters mail: new mail is a three-note rising chime (660, 880,
    # 1100 Hz, 70 ms each) under a fast decay; opening and closing a mail
    # are 0.1 s glides up and down between 700 and 1000 Hz under a
    # half-sine, all faded in over 1 ms.
    arrival = []
    for f in (660.0, 880.0, 1100.0):
        arrival += [int(7000 * min(1.0, n / 44.0) * math.exp(-n / 900.0) * math.sin(2 * math.pi * f * n / rate))
                    for n in range(int(0.07 * rate))]
    put(out, "sounds/mail_new.wav", wave_pcm16(1, rate, arrival))
    for name, f0, f1 in (("mail_open", 700.0, 1000.0), ("mail_close", 1000.0, 700.0)):
        frames = int(0.1 * rate)
        phase = 0.0
        glide = []
        for n in range(frames):
            phase += 2 * math.pi * (f0 + (f1 - f0) * n / frames) / rate
            glide.append(int(7000 * min(1.0, n / 44.0) * math.sin(math.pi * n / frames) * math.sin(phase)))
        put(out, "sounds/%s.wav" % name, wave_pcm16(1, rate, glide))
    # A two-second hum whose 110 Hz and 165 Hz partials both close their
    # cycles at the loop point, so the loop has no seam.
    amb_rate = 22050
    frames = 2 * amb_rate
    amb = [int(6000 * math.sin(2 * math.pi * 110 * n / amb_rate) + 3000 * math.sin(2 * math.pi * 165 * n / amb_rate))
           for n in range(frames)]
    put(out, "sounds/amb_loop.qsn", qsnd(amb_rate, adpcm_encode(amb), 0x0008, {0x0008: (0, 0)}))
    # A 0.3 s shot: seeded noise under a falling envelope.
    seed = 12345
    shot = []
    for n in range(int(0.3 * rate)):
        seed = (seed * 214013 + 2531011) & 0xFFFFFFFF
        noise = ((seed >> 16) & 0x7FFF) / 16383.5 - 1.0
        shot.append(int(24000 * math.exp(-n / 2500.0) * noise))
    put(out, "sounds/shot.wav", wave_pcm16(1, rate, shot))
    # The card stack's sounds, from seeded noise so every build writes the
    # same bytes. A flip: 40 ms of noise snapping off, faded in over 1 ms; a
    # riffle: three flips 45 ms apart, each a little softer; a shuffle: 0.4 s
    # of softer noise swelling and falling under a half-sine.
    def noise(count, seed):
        out = []
        for _ in range(count):
            seed = (seed * 214013 + 2531011) & 0xFFFFFFFF
            out.append(((seed >> 16) & 0x7FFF) / 16383.5 - 1.0)
        return out

    flip_frames = int(0.04 * rate)
    grain = noise(flip_frames, 777)
    flip = [min(1.0, n / 44.0) * math.exp(-n / 250.0) * grain[n] for n in range(flip_frames)]
    put(out, "sounds/card_flip.wav", wave_pcm16(1, rate, [int(16000 * v) for v in flip]))
    riffle = [0.0] * (2 * int(0.045 * rate) + flip_frames)
    for k in range(3):
        start = k * int(0.045 * rate)
        for n, v in enumerate(flip):
            riffle[start + n] += (1.0 - 0.2 * k) * v
    put(out, "sounds/card_flip_multi.wav", wave_pcm16(1, rate, [int(14000 * v) for v in riffle]))
    swoosh_frames = int(0.4 * rate)
    hiss = noise(swoosh_frames, 4242)
    put(out, "sounds/card_shuffle.wav",
        wave_pcm16(1, rate, [int(9000 * math.sin(math.pi * n / swoosh_frames) * hiss[n]) for n in range(swoosh_frames)]))
    # A refusal: two 70 ms buzzes at 180 Hz (a sine with its third
    # harmonic), 50 ms apart, each faded in and out over 2 ms.
    buzz_frames = int(0.07 * rate)
    gap = [0] * int(0.05 * rate)
    buzz = [int(10000 * min(1.0, n / 88.0, (buzz_frames - 1 - n) / 88.0)
                * (math.sin(2 * math.pi * 180 * n / rate) + 0.3 * math.sin(2 * math.pi * 540 * n / rate)))
            for n in range(buzz_frames)]
    put(out, "sounds/menu_invalid.wav", wave_pcm16(1, rate, buzz + gap + buzz))
    # The map event's cards: dealt with a 0.3 s swell of soft noise, drawn
    # with a flip under an 80 ms note at 1320 Hz; an option's use blinks
    # with a 50 ms tick at 1500 Hz and is consumed with a falling pair of
    # 80 ms notes, 660 then 440 Hz.
    appear_frames = int(0.3 * rate)
    breath = noise(appear_frames, 9091)
    put(out, "sounds/event_appear.wav",
        wave_pcm16(1, rate, [int(7000 * math.sin(math.pi * n / appear_frames) * breath[n]) for n in range(appear_frames)]))

    def ping(freq, seconds, peak):
        return [peak * min(1.0, n / 44.0) * math.exp(-n / 900.0) * math.sin(2 * math.pi * freq * n / rate)
                for n in range(int(seconds * rate))]

    reveal = ping(1320, 0.08, 7000.0)
    for n, v in enumerate(flip):
        reveal[n] += 12000.0 * v
    put(out, "sounds/event_reveal.wav", wave_pcm16(1, rate, [int(v) for v in reveal]))
    put(out, "sounds/action_blink.wav", wave_pcm16(1, rate, [int(v) for v in ping(1500, 0.05, 6000.0)]))
    put(out, "sounds/action_consume.wav",
        wave_pcm16(1, rate, [int(v) for v in ping(660, 0.08, 8000.0) + ping(440, 0.08, 8000.0)]))
    # The world map's taps and squad orders: 80 ms notes under a fast decay,
    # faded in over 1 ms, one pitch each so they tell apart.
    for name, freq in MAP_NOTES:
        note = [int(8000 * min(1.0, n / 44.0) * math.exp(-n / 900.0) * math.sin(2 * math.pi * freq * n / rate))
                for n in range(int(0.08 * rate))]
        put(out, "sounds/" + name + ".wav", wave_pcm16(1, rate, note))
    # The world map's loops (travel over land, the helicopter's rotor): one
    # second each, every partial a whole number of cycles so the loop has no
    # seam; the rotor's 20 Hz beat is a whole number of beats too.
    for name, freqs, peak in MAP_LOOPS:
        loop = [int(peak * sum(math.sin(2 * math.pi * f * n / rate) for f in freqs) / len(freqs)) for n in range(rate)]
        put(out, "sounds/" + name + ".wav", wave_pcm16(1, rate, loop))
    # The drop: a 1.5 s rotor swell, its 20 Hz beat rising and falling
    # under a half-sine.
    drop_frames = int(1.5 * rate)
    drop = [int(9000 * math.sin(math.pi * n / drop_frames) * (0.6 + 0.4 * math.sin(2 * math.pi * 20 * n / rate))
                * math.sin(2 * math.pi * 95 * n / rate)) for n in range(drop_frames)]
    put(out, "sounds/heli_drop.wav", wave_pcm16(1, rate, drop))
    # A body hit in a fight: 0.12 s of seeded noise through a one-pole
    # low-pass over a 90 Hz thump, both under a fast decay, faded in over
    # 1 ms: duller and shorter than the shot.
    hit_frames = int(0.12 * rate)
    grit = noise(hit_frames, 1618)
    hit = []
    low = 0.0
    for n in range(hit_frames):
        low += 0.2 * (grit[n] - low)
        hit.append(int(min(1.0, n / 44.0) * math.exp(-n / 900.0)
                       * (20000 * low + 9000 * math.sin(2 * math.pi * 90 * n / rate))))
    put(out, "sounds/hit.wav", wave_pcm16(1, rate, hit))
    # Music loops, one tone per side, each a whole number of cycles in one
    # second so the loop has no seam: the base camp's two tracks and the
    # world map's track, the credits' alien track and the title's, the
    # intro's and the jungle mission's tracks, each side and track at
    # its own frequency and level.
    for name, freq, peak in MUSIC_TONES:
        put(out, "sounds/" + name + ".wav", wave_pcm16(1, rate, sine(freq, rate, rate, peak)))
    # The equipment page: a reveal, a 0.25 s rising sweep from 300 Hz to
    # 900 Hz under a half-sine; a purchase, two 60 ms notes a fifth apart
    # (880 Hz, then 1320 Hz) under fast decays, faded in over 1 ms.
    reveal_frames = int(0.25 * rate)
    phase = 0.0
    reveal = []
    for n in range(reveal_frames):
        phase += 2 * math.pi * (300.0 + 600.0 * n / reveal_frames) / rate
        reveal.append(int(8000 * math.sin(math.pi * n / reveal_frames) * math.sin(phase)))
    put(out, "sounds/menu_reveal.wav", wave_pcm16(1, rate, reveal))
    buy = []
    for freq in (880.0, 1320.0):
        buy += [int(8000 * min(1.0, n / 44.0) * math.exp(-n / 600.0) * math.sin(2 * math.pi * freq * n / rate))
                for n in range(int(0.06 * rate))]
    put(out, "sounds/menu_buy.wav", wave_pcm16(1, rate, buy))
    # The radial action menu, the radar and the operative sheet: short glides (up to open, down
    # to close, to cancel and to drop), notes for a picked-up ability and a
    # refusal, and each radar's scan sweep and blip, under half-sines so
    # none ends with a pop.
    for name, f0, f1, seconds, peak in MENU_GLIDES:
        frames = int(seconds * rate)
        phase = 0.0
        glide = []
        for n in range(frames):
            phase += 2 * math.pi * (f0 + (f1 - f0) * n / frames) / rate
            glide.append(int(peak * math.sin(math.pi * n / frames) * math.sin(phase)))
        put(out, "sounds/" + name + ".wav", wave_pcm16(1, rate, glide))
    # The camp fire's loop: 2 s of seeded noise through a one-pole low-pass
    # (the roar) under sparse decaying cracks, its ends faded over 20 ms so
    # the loop joins without a click.
    fire_frames = 2 * rate
    roar_noise = noise(fire_frames, 2718)
    crack_noise = noise(fire_frames, 3141)
    fire = []
    low = 0.0
    crack = 0.0
    seed = 99
    for n in range(fire_frames):
        low += 0.05 * (roar_noise[n] - low)
        seed = (seed * 214013 + 2531011) & 0xFFFFFFFF
        if ((seed >> 16) & 0x7FFF) < 12:
            crack = 1.0
        crack *= 0.995
        edge = min(1.0, n / (0.02 * rate), (fire_frames - 1 - n) / (0.02 * rate))
        fire.append(int(edge * (20000 * low + 9000 * crack * crack_noise[n])))
    put(out, "sounds/fire_loop.wav", wave_pcm16(1, rate, fire))


# The radial menu's and radar's glides: name, from and to (Hz), seconds, peak.
MENU_GLIDES = [("menu_popup", 500, 1000, 0.12, 8000), ("menu_back", 1000, 500, 0.12, 8000),
               ("menu_locked", 220, 180, 0.12, 9000), ("menu_drag_item", 700, 900, 0.08, 7000),
               ("menu_drag_cancel", 800, 400, 0.15, 8000), ("menu_drop_item", 900, 600, 0.1, 9000),
               ("radar_enemy_scan", 400, 1200, 0.3, 5000), ("radar_enemy_blip", 1600, 1600, 0.06, 6000),
               ("radar_predator_scan", 150, 300, 0.35, 6000), ("radar_predator_blip", 300, 260, 0.08, 6000),
               ("radar_objective_scan", 600, 900, 0.3, 5000), ("radar_objective_blip", 1200, 1400, 0.06, 6000),
               # The operative sheet: a card stack fanning out and closing, a card zooming in and out.
               ("menu_expand", 500, 800, 0.12, 7000), ("menu_collapse", 800, 500, 0.12, 7000),
               ("menu_zoom_in", 700, 1400, 0.2, 7000), ("menu_zoom_out", 1400, 700, 0.2, 7000)]

# The world map's notes: name, frequency (Hz).
MAP_NOTES = [("map_deploy", 660), ("map_tap_poi", 990), ("map_tap_drop_point", 880), ("map_tap_terrain", 740),
             ("map_play", 1100), ("map_pause", 820), ("map_stop", 550), ("map_drag_cancel", 440)]
# The world map's loops: name, partials (Hz), peak.
MAP_LOOPS = [("map_travel", (90, 135), 3000), ("map_travel_jungle", (140, 210), 3000),
             ("map_travel_swamp", (60, 75), 3000), ("heli_idle", (80, 100), 2500)]

# name, frequency (Hz), peak
MUSIC_TONES = [("music_base_a_l", 220, 8000), ("music_base_a_r", 330, 8000),
               ("music_base_b_l", 247, 8000), ("music_base_b_r", 370, 8000),
               ("music_home_l", 440, 12000), ("music_home_r", 550, 12000),
               ("music_alien_l", 294, 10000), ("music_alien_r", 415, 10000),
               # The title screen's, the intro's and the jungle mission's
               # tracks, each pitch apart from the others' so a recording
               # tells which screen it heard.
               ("music_title_l", 262, 10000), ("music_title_r", 392, 10000),
               ("music_intro_l", 185, 9000), ("music_intro_r", 277, 9000),
               ("music_jungle_l", 165, 9000), ("music_jungle_r", 208, 9000)]


def main(argv):
    if len(argv) != 3 or argv[1] not in ("fixtures", "content"):
        sys.stderr.write(__doc__)
        return 2
    (write_fixtures if argv[1] == "fixtures" else write_content)(argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
