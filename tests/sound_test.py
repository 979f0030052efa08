#!/usr/bin/env python3
"""What the sound statements play, heard through the recording sinks on the
virtual clock: the WAV file of --audio-out read back by Python's wave module
(frequency by zero crossings, lengths in samples), the MIDI file of
--midi-out read back by mido (Debian's python3-mido); and once on the real
clock through ALSA, whose "default" device a .asoundrc turns into a file."""
import argparse
import math
import os
import shutil
import struct
import subprocess
import sys
import wave

import mido

RATE = 44100

# Each case: listing, options, check(function of the work folder) -> failures.
TONE = 'TONE 440,500\n'
SOUND_PLAY = 'PLAY "T120 L4 O4 A"\nPLAY "O9 L8 C"\n'
MIDI_PLAY = ('PLAY "T120 L4 O4 C C8. MS D MN P4 E- >C# <B# O9 C K20 V200 G L0 A L4 T0 B"\n'
             'PLAY "T120 ML O2 C I5 MX C MN K3 C"\n')
CHORDS = ('PLAYNOTES 61;65;68,4,0\n'
          'PLAYNOTES 1;2;3;4,-1,0\n'
          'PLAYNOTES 300;-128;0;10,0,0\n'
          'PLAYNOTES -44;0;0;-10,2,1\n'
          'PLAYNOTES 70,8,2\n')
WAVES = ('PLAYWAVE "GEN.WAV",0\n'
         'PLAYWAVE "KAPUTT.WAV",2\n'
         'PLAYWAVE "FEHLT.WAV",0\n'
         'PLAYWAVE "FEHLT.WAV",2\n'
         'PRINT @MCI$("play LIED.MID");&MCIERROR\n')
# A looping wave (SND_ASYNC + SND_LOOP) plays on under a silent second; one
# with SND_NOSTOP does not stop it; an empty name (SND_NODEFAULT) ends it.
LOOP = ('PLAYWAVE "GEN.WAV",9\n'
        'TONE 0,1000\n'
        'PLAYWAVE "GEN.WAV",17\n'
        'PLAYWAVE "",2\n')


def run(veskar, work, name, listing, options, virtual_clock=True):
    folder = os.path.join(work, name)
    os.makedirs(os.path.join(folder, "home"), exist_ok=True)
    with open(os.path.join(folder, name + ".vks"), "w", encoding="utf-8") as f:
        f.write(listing)
    env = dict(os.environ, HOME=os.path.join(folder, "home"), LANG="C.UTF-8")
    clock = ["--virtual-clock"] if virtual_clock else []
    r = subprocess.run([veskar, "--headless"] + clock + options + [name + ".vks"], cwd=folder,
                       env=env, stdin=subprocess.DEVNULL, capture_output=True)
    with open(os.path.join(folder, "stdout.txt"), "wb") as f:
        f.write(r.stdout)
    if r.returncode != 0 or r.stderr:
        return folder, [f"{name}: exit code {r.returncode}, stderr {r.stderr.decode(errors='replace')!r}"]
    return folder, []


def read_wav(path):
    with wave.open(path, "rb") as w:
        assert w.getnchannels() == 1 and w.getsampwidth() == 2, "not mono 16-bit"
        rate = w.getframerate()
        data = w.readframes(w.getnframes())
    return rate, list(struct.unpack("<%dh" % (len(data) // 2), data))


def frequency(samples, rate):
    """Frequency of a wave from its rising zero crossings."""
    rising = [i for i in range(1, len(samples)) if samples[i - 1] <= 0 < samples[i]]
    if len(rising) < 2:
        return 0.0
    return (len(rising) - 1) * rate / (rising[-1] - rising[0])


def near(got, want, tolerance):
    return abs(got - want) <= abs(want) * tolerance


def midi_messages(path):
    """(tick, bytes) of every channel message; one tick is a millisecond."""
    f = mido.MidiFile(path)
    out, tick, tempo = [], 0, None
    for m in f.tracks[0]:
        tick += m.time
        if m.type == "set_tempo":
            tempo = m.tempo
        elif not m.is_meta:
            out.append((tick, tuple(m.bytes())))
    if f.ticks_per_beat * 1000 != tempo:
        out.insert(0, ("ticks are not milliseconds", f.ticks_per_beat, tempo))
    return out


def check_tone(folder):
    rate, s = read_wav(os.path.join(folder, "out.wav"))
    fails = []
    if rate != RATE or not near(len(s) / rate, 0.5, 0.01):
        fails.append(f"TONE: {len(s)} samples at {rate} Hz, expected 0.5 s")
    f = frequency(s, rate)
    if not near(f, 440, 0.01):
        fails.append(f"TONE: {f:.1f} Hz, expected 440")
    return fails


def check_sound_play(folder):
    # A quarter note at tempo 120 is 188 units of 1/376 s: 7/8 sounding, 1/8
    # the gap; one unit of frequency 0 ends each string. O9 is played as O6.
    rate, s = read_wav(os.path.join(folder, "out.wav"))
    unit = rate / 376
    fails = []
    first_end = round(188 * unit)  # 164 sounding, 23 gap, 1 of frequency 0
    pieces = [("A4", s[:round(164 * unit)], 880.0),
              ("gap", s[round(165 * unit):first_end], 0.0),
              ("C6 for O9", s[first_end:first_end + round(82 * unit)], 523.25 * 4)]
    for name, part, want in pieces:
        f = frequency(part, rate)
        if (want == 0 and any(part)) or (want and not near(f, want, 0.01)):
            fails.append(f"SOUND player {name}: {f:.1f} Hz, expected {want}")
    want_len = first_end + round(94 * unit)  # 82 sounding, 11 gap, 1 of frequency 0
    if abs(len(s) - want_len) > 2:
        fails.append(f"SOUND player: {len(s)} samples, expected {want_len}")
    return fails


def on(t, ch, note, vel):
    return (t, (0x90 + ch, note, vel))


def check_midi_play(folder):
    want = [on(0, 0, 48, 100), on(437, 0, 48, 0),          # C, quarter, normal: 7/8 held
            on(499, 0, 48, 100), on(827, 0, 48, 0),        # C8. lasts 375 ms
            on(873, 0, 50, 100), on(1123, 0, 50, 0),       # staccato: half held
            on(1873, 0, 51, 100), on(2310, 0, 51, 0),      # after a quarter rest, E flat
            on(2372, 0, 61, 100), on(2809, 0, 61, 0),      # one octave up, C sharp
            on(2871, 0, 60, 100), on(3308, 0, 60, 0),      # one octave down, B sharp
            on(3370, 0, 72, 100), on(3807, 0, 72, 0),      # O9 plays as octave 6
            on(3869, 0, 79, 127), on(4306, 0, 79, 0),      # K20 is channel 0, V200 is 127
            on(4368, 0, 81, 127), on(4368, 0, 81, 0),      # length 0: no time
            on(4368, 0, 83, 127), on(4368, 0, 83, 0),      # tempo 0: no time
            on(4368, 0, 24, 127), on(4868, 0, 24, 0),      # the second string goes on: legato
            (4868, (0xC0, 5)),                             # instrument 5; mode X plays nothing
            on(4868, 3, 24, 127), on(5305, 3, 24, 0)]
    got = midi_messages(os.path.join(folder, "out.mid"))
    return [] if got == want else [f"PLAY on MIDI: got {got}, expected {want}"]


def check_chords(folder):
    want = [on(0, 0, 60, 127), on(0, 1, 64, 127), on(0, 2, 67, 127),
            on(500, 0, 60, 0), on(500, 1, 64, 0), on(500, 2, 67, 0),
            (500, (0xC0, 1)), (500, (0xC1, 2)), (500, (0xC2, 3)),
            on(500, 0, 43, 127), on(500, 1, 127, 0), on(500, 9, 9, 127),
            on(500, 0, 43, 0), on(500, 9, 9, 0),
            on(2000, 0, 69, 127), on(2500, 0, 69, 0)]
    got = midi_messages(os.path.join(folder, "out.mid"))
    return [] if got == want else [f"PLAYNOTES: got {got}, expected {want}"]


def write_fixtures(folder):
    # 300 Hz sine, 8-bit stereo at 11025 Hz, 0.4 s; and a file cut off in its header.
    frames = bytearray()
    for i in range(int(11025 * 0.4)):
        v = 128 + round(100 * math.sin(2 * math.pi * 300 * i / 11025))
        frames += bytes([v, v])
    with wave.open(os.path.join(folder, "GEN.WAV"), "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(1)
        w.setframerate(11025)
        w.writeframes(bytes(frames))
    with open(os.path.join(folder, "KAPUTT.WAV"), "wb") as f:
        f.write(b"RIFF\xff\xff\xff\x7fWAVEfmt \x10\x00\x00\x00\x01\x00")


def check_waves(folder):
    rate, s = read_wav(os.path.join(folder, "out.wav"))
    fails = []
    # Without MIDI output (a run recording PCM alone) a MIDI file cannot play.
    with open(os.path.join(folder, "stdout.txt"), encoding="utf-8") as f:
        out = f.read()
    if not out.startswith("There are no MIDI devices installed") or not out.endswith(".343\n"):
        fails.append(f"MCI without MIDI output: {out!r}")
    wave_len = round(0.4 * RATE)
    f = frequency(s[:wave_len], rate)
    if not near(f, 300, 0.01) or max(s[:wave_len]) < 20000:
        fails.append(f"PLAYWAVE: {f:.1f} Hz at peak {max(s[:wave_len])}, expected 300 Hz near 25600")
    # The damaged file plays nothing (SND_NODEFAULT); the missing one the
    # default sound; the missing one with SND_NODEFAULT nothing.
    rest = s[wave_len:]
    if not near(len(rest), 0.15 * RATE, 0.01) or not near(frequency(rest, rate), 880, 0.01):
        fails.append(f"PLAYWAVE default sound: {len(rest)} samples at {frequency(rest, rate):.1f} Hz")
    return fails

# MCI: a MIDI file (written by mido) on the sequencer, part of a wave file on
# waveaudio, the replies and error numbers.
MCI = ('PRINT @MCI$("open LIED.MID type sequencer alias lied")\n'
       'PRINT @MCI$("status lied length");" ";@MCI$("status lied mode");" ";@MCI$("set lied time format ms")\n'
       'PRINT "[";@MCI$("play lied wait");"] ";@MCI$("status lied position");" ";@MCI$("status lied mode")\n'
       'PRINT @MCI$("close lied");@MCI$("open GEN.WAV alias w");" ";@MCI$("capability w device type")\n'
       'PRINT @MCI$("play w from 100 to 300 wait");@MCI$("status w position");" ";@MCI$("status w ready")\n'
       'PRINT @MCI$("play w from 900");&MCIERROR;" ";@MCI$("open w.wav alias w");&MCIERROR\n'
       'PRINT @MCI$("tanzen w");&MCIERROR\n'
       'PRINT @MCI$("open cdaudio");&MCIERROR;" ";@MCI$("status lied mode");&MCIERROR;" ";@MCI$("close all");&MCIERROR\n')
MCI_OUT = ("1\n750 stopped \n[] 750 stopped\n2 waveaudio\n300 true\n"
           "The specified parameter is out of range for the specified command.282 "
           "The specified alias is already being used in this application. Use a unique alias.289\n"
           "The driver cannot recognize the specified command.261\n"
           "The specified device is not installed on the system. Use the Drivers option in Control Panel to install "
           "the device.306 The specified device is not open or is not recognized by MCI.263 0\n")

# Devices still playing when the run ends: stopped there, not played out.
UNCLOSED = ('PRINT @MCI$("open GEN.WAV alias w");@MCI$("play w");@MCI$("open LIED.MID alias m");@MCI$("play m")\n'
            'TONE 0,100\n')


def check_unclosed(folder):
    fails = []
    rate, s = read_wav(os.path.join(folder, "out.wav"))
    if len(s) != round(0.1 * RATE) or not near(frequency(s, rate), 300, 0.02):
        fails.append(f"unclosed wave: {len(s)} samples at {frequency(s, rate):.1f} Hz, expected 0.1 s at 300 Hz")
    got = midi_messages(os.path.join(folder, "out.mid"))
    want = [(0, (0xC0, 10)), on(0, 0, 60, 100), on(0, 1, 67, 100 - 10), (100, (0x80, 60, 0)), (100, (0x81, 67, 0))]
    if got != want:
        fails.append(f"unclosed song: got {got}, expected {want}")
    return fails


def write_song(folder):
    write_fixtures(folder)
    song = mido.MidiFile(type=1, ticks_per_beat=480)
    melody = mido.MidiTrack([mido.Message("program_change", channel=0, program=10, time=0),
                             mido.Message("note_on", note=60, velocity=100, time=0),
                             mido.Message("note_off", note=60, velocity=0, time=480),
                             mido.MetaMessage("set_tempo", tempo=250000, time=0),
                             mido.Message("note_on", note=64, velocity=100, time=0),
                             mido.Message("note_off", note=64, velocity=0, time=480)])
    second = mido.MidiTrack([mido.Message("note_on", channel=1, note=67, velocity=90, time=0),
                             mido.Message("note_on", channel=1, note=67, velocity=0, time=240)])
    song.tracks += [melody, second]
    song.save(os.path.join(folder, "LIED.MID"))


def check_mci(folder):
    fails = []
    with open(os.path.join(folder, "stdout.txt"), encoding="utf-8") as f:
        out = f.read()
    if out != MCI_OUT:
        fails.append(f"MCI replies: {out!r}, expected {MCI_OUT!r}")
    # The song as mido plays it (tracks merged, tempo map applied).
    want, t = [], 0.0
    for m in mido.MidiFile(os.path.join(folder, "LIED.MID")):
        t += m.time
        if not m.is_meta:
            want.append((t * 1000, tuple(m.bytes())))
    got = midi_messages(os.path.join(folder, "out.mid"))
    if len(got) != len(want) or any(g[1] != w[1] or abs(g[0] - w[0]) > 1 for g, w in zip(got, want)):
        fails.append(f"MCI sequencer: got {got}, expected {want}")
    rate, s = read_wav(os.path.join(folder, "out.wav"))
    start = round(0.75 * RATE)
    if abs(len(s) - (start + round(0.2 * RATE))) > RATE // 1000 or any(s[:start]):
        fails.append(f"MCI waveaudio: {len(s)} samples, expected 0.75 s of silence and 0.2 s of the wave")
    elif not near(frequency(s[start:], rate), 300, 0.01):
        fails.append(f"MCI waveaudio: {frequency(s[start:], rate):.1f} Hz, expected 300")
    return fails


def check_loop(folder):
    rate, s = read_wav(os.path.join(folder, "out.wav"))
    fails = []
    if len(s) != RATE:
        fails.append(f"looping wave: {len(s)} samples, expected one second")
    third = s[round(0.85 * RATE):round(0.95 * RATE)]
    if not near(frequency(third, rate), 300, 0.02):
        fails.append(f"looping wave: {frequency(third, rate):.1f} Hz in its third round, expected 300")
    return fails


# The sound card: ALSA's "default" device made a file by the user's
# .asoundrc (the file plugin over the null device), on the real clock.
CARD = 'TONE 440,300\nPLAYWAVE "FEHLT.WAV",0\n'


def write_asoundrc(folder):
    os.makedirs(os.path.join(folder, "home"), exist_ok=True)
    with open(os.path.join(folder, "home", ".asoundrc"), "w", encoding="utf-8") as f:
        f.write('pcm.!default {\n type file\n slave.pcm "null"\n file "%s"\n format "raw"\n}\n'
                % os.path.join(folder, "card.raw"))


def check_card(folder):
    with open(os.path.join(folder, "card.raw"), "rb") as f:
        data = f.read()
    s = list(struct.unpack("<%dh" % (len(data) // 2), data))
    fails = []
    if not near(len(s), 0.45 * RATE, 0.01):
        fails.append(f"sound card: {len(s)} samples, expected 0.3 s of the tone and 0.15 s of the default sound")
    elif not near(frequency(s[:round(0.3 * RATE)], RATE), 440, 0.01) or not near(frequency(s[round(0.3 * RATE):], RATE), 880, 0.01):
        fails.append("sound card: the tone or the default sound has the wrong frequency")
    return fails


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--veskar", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    if os.path.lexists(args.work):
        shutil.rmtree(args.work)
    cases = [("tone", TONE, ["--audio-out", "out.wav"], check_tone, None),
             ("sound_play", SOUND_PLAY, ["--audio-out", "out.wav"], check_sound_play, None),
             ("midi_play", MIDI_PLAY, ["--midi-out", "out.mid"], check_midi_play, None),
             ("chords", CHORDS, ["--midi-out", "out.mid"], check_chords, None),
             ("waves", WAVES, ["--audio-out", "out.wav"], check_waves, write_song),
             ("loop", LOOP, ["--audio-out", "out.wav"], check_loop, write_fixtures),
             ("mci", MCI, ["--audio-out", "out.wav", "--midi-out", "out.mid"], check_mci, write_song),
             ("unclosed", UNCLOSED, ["--audio-out", "out.wav", "--midi-out", "out.mid"], check_unclosed, write_song)]
    failures = []
    cases.append(("card", CARD, [], check_card, write_asoundrc))
    for name, listing, options, check, fixtures in cases:
        folder = os.path.join(args.work, name)
        os.makedirs(folder)
        if fixtures:
            fixtures(folder)
        folder, fails = run(args.veskar, args.work, name, listing, options, virtual_clock=name != "card")
        failures += fails or check(folder)
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
