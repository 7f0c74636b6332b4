#pragma once
// Utterances found while the listening cycle captures: the chunk timer looks at the buffer as it
// fills and, once it sees an utterance, hands its first five Word divisions to the segment
// analysis, whole or in pieces. Runs nested in the capture loop's wait for the device.
#include <cstdint>

#include "engine/Engine.h"

namespace parlomat {

// One look at the buffer being captured (the chunk timer's work, only while chunkBusy is 0).
// Returns with the chunk timer still enabled while there is too little activity; once an
// utterance was found it waits voiceGrabDelay pump passes, processes it and disables the timer.
void DetectUtterance(Engine& e);

// Divides the grown buffer again and analyses Word divisions 1..5 (those inside sampleCount and
// at most 30000 positions long); every division gets its time length and division memory.
void ProcessUtterance(Engine& e);

// Word by word: hands the bytes recorded since the last look to the pass's method and processes
// each word whose end it heard, at once (the chunk timer's work in such a pass, and the capture
// loop's when a buffer is full).
void HearWords(Engine& e);

// One heard word (positions start..end of sampleBuffer) processed as an utterance of one Word
// division and, with artificial intelligence on, published at once.
void ProcessHeardWord(Engine& e, int32_t start, int32_t end);

// Stops the capture and plays positions a + 1 .. b - 2 back before they are analysed.
void EchoDivision(Engine& e, int32_t a, int32_t b);

}  // namespace parlomat
