#include "editor/sound_engine.h"
#include "player/voice_steps.h"
#include "song/note_codes.h"

namespace editor {

namespace {

constexpr int PREVIEW_CHANNELS = 8;

}  // namespace

void SoundEngine::SelectPreviewWaves() {
  const player::Instrument instrument{song.instrumentTable, currentInstrument};
  // A WAV outside 1 to 7 keeps the pair: only the next preview uses it anyway.
  player::WAVE_SELECTION(waves, instrument.WAV(), previewPrimary, previewSecondary);
  previewPwm = static_cast<float>(instrument.PWM());
}

void SoundEngine::ResetPreviewVoice() {
  // arpOffset, e2p and lfoDirection stay: the next UpdatePreview sets the
  // first two before any rate uses them, and the sweep never resets.
  previewVoice.arpCounter = 0;
  previewVoice.lfoCounter = 0;
  previewVoice.noteTicks = 0;
  previewVoice.envLevel = 0.0f;
  previewVoice.e2pLevel = 0.0f;
}

void SoundEngine::PreviewNote(const String& c, int k) {
  const int noteValue = ::song::FirstKeyCode(c) - player::NOTE_BASE + 12 * currentOctave;
  player::PlayNote(previewPrimary, noteValue, k, 1, previewSecondary, 1, currentOctave,
                   services.channels);
}

void SoundEngine::UpdatePreview() {
  const player::Instrument instrument{song.instrumentTable, currentInstrument};
  PreviewVoice& voice = previewVoice;
  platform::SampleChannels& channels = services.channels;

  // Envelope: unlike the player's, the sum is taken in every call and held at
  // 1.0, so an ended envelope stays silent instead of being cut back to 0.
  const float level = voice.envLevel + player::EnvelopeIncrement(instrument.ENV());
  float gain = 0.0f;
  if (level > 1.0f) {
    voice.envLevel = 1.0f;
  } else {
    voice.envLevel = level;
    gain = 1.0f - level;
  }
  for (int channel = 1; channel <= PREVIEW_CHANNELS; ++channel) channels.SetGain(channel, gain);

  voice.e2p = instrument.E2P();
  voice.e2pLevel = voice.e2p != 0 ? voice.envLevel : 0.0f;
  player::ArpeggioStep(instrument, voice.arpCounter, voice.noteTicks, voice.arpOffset);
  player::SweepStep(instrument, voice.lfoCounter, voice.lfoDirection);

  // The pitch of the last typed key at the current octave; no slide.
  const int noteValue = ::song::FirstKeyCode(lastNoteKey) - player::NOTE_BASE + 12 * currentOctave;
  const float p = player::PitchPower(static_cast<float>(noteValue) + voice.arpOffset);
  const float pitchDrop = static_cast<float>(voice.e2p) * voice.e2pLevel;
  const float primaryRate = p - pitchDrop;
  const float secondaryRate =
      ((previewPwm / player::PWM_DIVISOR) * static_cast<float>(voice.lfoDirection) + p) - pitchDrop;
  // Every pair gets the same two rates, in the player's pair order.
  for (int channel = 1; channel <= PREVIEW_CHANNELS / 2; ++channel) {
    channels.SetRate(channel, primaryRate);
    channels.SetRate(channel + PREVIEW_CHANNELS / 2, secondaryRate);
  }
}

}  // namespace editor
