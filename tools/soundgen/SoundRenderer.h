#pragma once

#include "soundgen/SoundRecipe.h"

#include <vector>

namespace soundgen {

// Turns a recipe into mono samples at the given rate (not yet levelled).
class SoundRenderer {
public:
    static std::vector<double> render(const SoundRecipe& recipe, double sampleRate);

private:
    static void renderLayer(const SoundLayer& layer, double sampleRate, std::vector<double>& out);
};

} // namespace soundgen
