#pragma once

#include "soundgen/MusicScore.h"

#include <vector>

namespace soundgen {

// Renders the score as one stereo loop. Every tail that runs past the loop's end (notes, echoes)
// wraps to its start, so the last sample leads straight into the first when the track repeats.
class MusicRenderer {
public:
    static std::vector<double> render(const MusicScore& score, double sampleRate);
};

} // namespace soundgen
