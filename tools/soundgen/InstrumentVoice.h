#pragma once

#include "soundgen/MusicScore.h"

#include <string>
#include <vector>

namespace soundgen {

// The music's instruments: each note becomes a short mono buffer (its release tail included).
class InstrumentVoice {
public:
    static std::vector<double> render(const std::string& instrument, const ScoreNote& note, double secondsPerBeat,
                                      double sampleRate, unsigned seed);
};

} // namespace soundgen
