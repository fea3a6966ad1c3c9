#include "mci/media_kind.h"

#include <gtest/gtest.h>

#include <string>

#include "mci/midi_length.h"

using namespace glimmerfen;
using T = MciDeviceType;

namespace {

std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s.push_back(char(v));
    return s;
}

// A MIDI file of one track with the given body, 480 ticks a quarter note.
std::string smf(const std::string& track, int division = 480, int format = 0, int tracks = 1) {
    std::string f = "MThd" + bytes({0, 0, 0, 6, 0, format, 0, tracks, division >> 8, division & 0xFF});
    const auto n = track.size();
    f += "MTrk" + bytes({int(n >> 24), int((n >> 16) & 0xFF), int((n >> 8) & 0xFF), int(n & 0xFF)}) + track;
    return f;
}

const std::string kEnd = bytes({0x00, 0xFF, 0x2F, 0x00});

}  // namespace

TEST(MediaKind, ContentComesBeforeTheEnding) {
    const struct {
        std::string head;
        T type;
    } cases[] = {
        {std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16), T::waveaudio},
        {std::string("RIFF\x24\x00\x00\x00RMIDdata", 16), T::sequencer},
        {std::string("RIFF\x24\x00\x00\x00"
                     "CDDAfmt ",
                     16),
         T::cdaudio},
        {"MThd\0\0\0\6", T::sequencer},
        {"OggS\0\2", T::mpegvideo},
        {"fLaC", T::mpegvideo},
        {"ID3\4", T::mpegvideo},
        {bytes({0xFF, 0xFB, 0x90, 0x64}), T::mpegvideo},
        {bytes({0xFF, 0xF9}), T::unknown},  // layer bits "reserved": not an MPEG audio frame
        {"RIFF\x24\x00\x00\x00"
         "AVI ",
         T::unknown},
        {"hello", T::unknown},
        {"", T::unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(device_type_from_content(c.head), c.type) << c.head;

    EXPECT_EQ(device_type_from_ending("/m/Song.MID"), T::sequencer);
    EXPECT_EQ(device_type_from_ending("a.rmi"), T::sequencer);
    EXPECT_EQ(device_type_from_ending("Track01.cda"), T::cdaudio);
    EXPECT_EQ(device_type_from_ending("x.Wav"), T::waveaudio);
    EXPECT_EQ(device_type_from_ending("x.ogg"), T::mpegvideo);
    EXPECT_EQ(device_type_from_ending("/dir.wav/file"), T::unknown) << "the folder's ending is not the file's";
    EXPECT_EQ(device_type_from_ending("noending"), T::unknown);
    EXPECT_EQ(device_type_by_name("CDAudio"), T::cdaudio);
    EXPECT_FALSE(device_type_by_name("avivideo"));
}

TEST(MediaKind, CdaNamesItsTrack) {
    std::string cda = "RIFF" + bytes({36, 0, 0, 0}) + "CDDAfmt " + bytes({24, 0, 0, 0, 1, 0, 3, 0}) +
                      bytes({0xCD, 0xAB, 0x34, 0x12, 0x10, 0, 0, 0, 0x20, 0, 0, 0}) + std::string(8, '\0');
    ASSERT_EQ(cda.size(), 44u);
    const auto t = parse_cda(cda);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->track, 3);
    EXPECT_EQ(t->disc_serial, 0x1234ABCDu);
    EXPECT_EQ(t->start_sector, 0x10u);
    EXPECT_EQ(t->length_sectors, 0x20u);
    EXPECT_FALSE(parse_cda(cda.substr(0, 43)));
    std::string track0 = cda;
    track0[22] = 0;
    EXPECT_FALSE(parse_cda(track0));
}

TEST(MidiLength, FollowsTempoAndEndsAtTheLastEvent) {
    // Note on at 0, off after one quarter (500 ms at the default tempo), end of track at once.
    const std::string one_quarter = bytes({0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0}) + kEnd;
    EXPECT_DOUBLE_EQ(*midi_length_ms(smf(one_quarter)), 500.0);

    // Running status (second note-on without its status byte), then a tempo of 1 s a quarter.
    const std::string tempo = bytes({0x00, 0x90, 60,   100,  0x00, 64,   100,  0x83, 0x60, 0xFF,
                                     0x51, 3,    0x0F, 0x42, 0x40, 0x83, 0x60, 0x80, 60,   0}) +
                              kEnd;
    EXPECT_DOUBLE_EQ(*midi_length_ms(smf(tempo)), 500.0 + 1000.0);

    // Delta times on a SysEx and a meta text also count; the end of track is the last event.
    const std::string late_end =
        bytes({0x00, 0xF0, 2, 0x7E, 0xF7, 0x83, 0x60, 0xFF, 0x01, 1, 'x', 0x83, 0x60, 0xFF, 0x2F, 0x00});
    EXPECT_DOUBLE_EQ(*midi_length_ms(smf(late_end)), 1000.0);

    // SMPTE division: 25 frames a second, 40 ticks a frame, so 1000 ticks a second.
    const std::string smpte = bytes({0x87, 0x68, 0x90, 60, 100}) + kEnd;  // 1000 ticks
    EXPECT_DOUBLE_EQ(*midi_length_ms(smf(smpte, (0xE7 << 8) | 40)), 1000.0);

    // The same file inside a RIFF RMID wrapper.
    const std::string inner = smf(one_quarter);
    const auto n = inner.size();
    const std::string rmid =
        "RIFF" + bytes({int(n + 12), 0, 0, 0}) + "RMIDdata" + bytes({int(n & 0xFF), int(n >> 8), 0, 0}) + inner;
    EXPECT_DOUBLE_EQ(*midi_length_ms(rmid), 500.0);
}

TEST(MidiLength, MalformedFilesGiveNoLength) {
    const std::string good = smf(bytes({0x00, 0x90, 60, 100}) + kEnd);
    const std::string cases[] = {
        "",
        "MThd",
        good.substr(0, good.size() - 3),              // track shorter than its header says
        smf(bytes({0x00, 60, 100}) + kEnd),           // a data byte with no running status
        smf(bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x7F})),   // a delta time of five bytes
        smf(bytes({0x00, 0xFF, 0x01, 0x7F, 'x'})),    // a meta event longer than the track
        smf(bytes({0x00, 0x90, 60, 100}) + kEnd, 0),  // division 0
    };
    for (const auto& c : cases) EXPECT_FALSE(midi_length_ms(c)) << c.size();
}

// The instruments the synthesiser loads before it plays: those chosen (after a bank select),
// the drum kit the rhythm channel chooses, and program 0 for a channel that plays first.
TEST(MidiInstruments, AreThoseTheFileChoosesOrPlaysUnchosen) {
    const std::string track = bytes({0x00, 0xC0, 19,                        // channel 1: organ
                                     0x00, 0x90, 72,   100,                 // plays a key
                                     0x00, 0xB1, 0x00, 8,   0x00, 0xC1, 4,  // channel 2: bank 8, program 4
                                     0x00, 0xC9, 25,                        // rhythm channel: kit 25
                                     0x00, 0x99, 38,   100,                 // a snare
                                     0x00, 0x93, 60,   100,                 // channel 4 plays, never chooses
                                     0x00, 0x94, 60,   0,                   // a note-on of velocity 0 is an off
                                     0x00, 0xC3, 19}) +                     // then chooses the organ too
                              kEnd;
    const MidiInstruments used = midi_instruments(smf(track));
    const std::vector<MidiProgram> programs{{0, 19}, {8, 4}, {128, 25}, {0, 0}};
    EXPECT_EQ(used.programs, programs);
    EXPECT_EQ(used.unchosen, std::vector<int>{3});
    // Each program's keys are all those of the channels that choose it: channel 4's key sounds
    // on the organ as well when the file repeats.
    const std::vector<std::bitset<128>> keys{
        std::bitset<128>{}.set(60).set(72), {}, std::bitset<128>{}.set(38), std::bitset<128>{}.set(60)};
    EXPECT_EQ(used.keys, keys);
    EXPECT_TRUE(midi_instruments("MThd").programs.empty());
}
