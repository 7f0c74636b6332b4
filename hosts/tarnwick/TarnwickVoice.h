#pragma once
// Tarnwick's trained voice: the user's own takes of its three words in a vocabulary file with
// its take store (Voice.SAY, Voice.takes) and a language file giving each word as itself
// (Voice.Lang), in the program's folder or where TARNWICK_VOICE says. With such a voice Tarnwick
// listens by the template method; without one it offers a short training first, or the example
// voice of its folder.
#include <array>
#include <string>

#include "hosts/common/VoiceTraining.h"
#include "platform/RecordFile.h"

namespace parlomat::tarnwick {

// The words Tarnwick acts on, in the order the training asks for them.
inline constexpr std::array<const char*, 3> kCommands = {"windows", "shutoff", "reboot"};
inline constexpr int kTakesPerCommand = 3;

// How sure the template method must be of a word heard in the trained voice before it is
// published (Template_Acceptance, 0 to 100); measured by scripts/evaluate-tarnwick.sh --voices.
inline constexpr int kTemplateAcceptance = 40;

inline constexpr const char* kVoiceVariable = "TARNWICK_VOICE";

// The voice's path without extension: TARNWICK_VOICE when set and not empty, otherwise Voice in
// `folder`.
std::string voicePath(const std::string& folder);

struct VoiceState {
  enum class Kind {
    Absent,      // none of its three files exists
    Ready,       // every word has a take and its language record
    Incomplete,  // some word lacks its takes or its language record; training more mends it
    Damaged,     // a file cannot be read or holds what training cannot mend; left as it is
  };
  Kind kind = Kind::Absent;
  // What is wrong, as a sentence for the user (empty when absent or ready).
  std::string problem;
};

// Looks at the voice at `path` (without extension) without changing any of its files.
VoiceState checkVoice(RecordFiles& files, const std::string& path);

// The training Tarnwick asks for: its three words, three takes each, the words fixed.
hosts::VoiceTrainingRequest trainingRequest(const std::string& path);

}  // namespace parlomat::tarnwick
