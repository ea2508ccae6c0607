// A song built in memory, saved as "songs/tmp.dat" in a headless data folder
// with the generated waveforms, and played by a positioned nebbPlay whose
// channel operations are recorded call by call.
#pragma once

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "player/nebb_play.h"
#include "song/note_codes.h"
#include "song/song.h"
#include "song/song_file.h"

namespace player_test {

using platform::ChannelOp;
using platform::String;
using Ops = std::vector<ChannelOp>;

struct InstrumentParams {
  int wav = 3, pwm = 0, rpt = 0, e2p = 0, swp = 0, amt = 0, env = 1, spd = 0, step1 = 0, step2 = 0;
};

class PlayerTest : public ::testing::Test {
 protected:
  PlayerTest() {
    hp.InstallAssetsFrom(NEBB_DATA_DIR);
    tune.columns = song::NewSongColumns();
    tune.speed = 1;
  }

  // Sets the four cells of one channel at a song row (pattern * 32 + row).
  void Cells(int channel, int songRow, char16_t note, char16_t volume = u'0',
             char16_t instrument = u'0', char16_t octave = u'0') {
    const char16_t units[] = {note, volume, instrument, octave};
    const int columns[] = {song::NoteColumnIndex(channel), song::VolumeColumnIndex(channel),
                           song::InstrumentColumnIndex(channel), song::OctaveColumnIndex(channel)};
    for (int i = 0; i < 4; ++i) {
      String& column = tune.columns[columns[i]];
      column = song::ReplaceChar(column, songRow + 1, platform::String::FromUnits(&units[i], 1));
    }
  }

  void SetInstrument(int i, const InstrumentParams& p) {
    const int values[] = {p.wav,   p.pwm,  p.rpt * 16 + p.e2p, p.swp * 16 + p.amt, p.env, p.spd,
                          p.step1, p.step2};
    for (int k = 0; k < 8; ++k) tune.instrumentTable[8 * i + k] = values[k];
  }

  // Saves the song, loads it into a new player and positions it as the
  // editor does at a playback start. The recorder is cleared.
  std::unique_ptr<player::nebbPlay> Start(int position = 0) {
    return StartOn(hp.services(), position);
  }
  // The same, for a player that sounds on other services (which must outlive it).
  std::unique_ptr<player::nebbPlay> StartOn(platform::Services& services, int position = 0) {
    EXPECT_EQ(song::SaveSong(tune, "tmp.dat", 0, hp.services()), song::STATUS_FILE_SAVED);
    auto p = std::make_unique<player::nebbPlay>(services);
    EXPECT_EQ(p->LoadSongFile("songs/tmp.dat"), "1");
    p->StopPlayback();
    p->SetStartPosition(position);
    hp.channels.ops.clear();
    return p;
  }

  // The operations of one PlayTick call.
  Ops Tick(player::nebbPlay& p) {
    hp.channels.ops.clear();
    p.PlayTick();
    return hp.channels.ops;
  }

  std::vector<Ops> Ticks(player::nebbPlay& p, int count) {
    std::vector<Ops> calls;
    for (int i = 0; i < count; ++i) calls.push_back(Tick(p));
    return calls;
  }

  platform::HeadlessPlatform hp;
  song::Song tune;
};

// The one value of a kind written to a channel in one call (NaN when none).
inline float ValueOf(const Ops& ops, ChannelOp::Kind kind, int channel) {
  float value = std::numeric_limits<float>::quiet_NaN();
  int seen = 0;
  for (const ChannelOp& op : ops) {
    if (op.kind == kind && op.channel == channel) {
      value = op.value;
      ++seen;
    }
  }
  EXPECT_LE(seen, 1) << "channel " << channel;
  return value;
}
inline float Gain(const Ops& ops, int channel) {
  return ValueOf(ops, ChannelOp::Kind::kGain, channel);
}
inline float Rate(const Ops& ops, int channel) {
  return ValueOf(ops, ChannelOp::Kind::kRate, channel);
}

// Plays and stops only, in order, written as "play 1 wav/ramp_64.wav" / "stop 5".
inline std::vector<std::string> Starts(const Ops& ops) {
  std::vector<std::string> out;
  for (const ChannelOp& op : ops) {
    if (op.kind == ChannelOp::Kind::kPlay) {
      out.push_back("play " + std::to_string(op.channel) + " " + op.sound +
                    (op.loop ? "" : " once"));
    } else if (op.kind == ChannelOp::Kind::kStop) {
      out.push_back("stop " + std::to_string(op.channel));
    }
  }
  return out;
}

}  // namespace player_test
