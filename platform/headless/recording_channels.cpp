/*
 * Plays nothing: each channel call appends one ChannelOp to ops, in call order, so that tests can
 * compare the calls afterwards.
 */
#include "platform/headless.h"

namespace platform {

namespace {

ChannelOp Op(ChannelOp::Kind kind, int channel, float value) {
  // The sound name starts empty and loop false; only Play sets them.
  ChannelOp op{kind, channel, value, std::string(), false};
  return op;
}

}  // namespace

void RecordingChannels::Play(const Sound& sound, int channel, bool loop) {
  ChannelOp op = Op(ChannelOp::Kind::kPlay, channel, 0.0f);
  // An empty Sound is recorded with an empty name; Play's value is always 0.
  op.sound = sound ? sound->name : std::string();
  op.loop = loop;
  ops.push_back(std::move(op));
}

void RecordingChannels::Stop(int channel) {
  ops.push_back(Op(ChannelOp::Kind::kStop, channel, 0.0f));
}

void RecordingChannels::SetGain(int channel, float gain) {
  ops.push_back(Op(ChannelOp::Kind::kGain, channel, gain));
}

void RecordingChannels::SetRate(int channel, float rate) {
  ops.push_back(Op(ChannelOp::Kind::kRate, channel, rate));
}

}  // namespace platform
