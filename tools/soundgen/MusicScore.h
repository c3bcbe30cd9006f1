#pragma once

#include <string>
#include <vector>

namespace soundgen {

struct ScoreNote {
    double beat = 0;   // start, in beats from the loop's start
    double beats = 1;  // length in beats
    int midi = -1;     // pitch, or -1 for a drum hit
    char drum = 0;     // 'K' kick, 'S' snare, 'H' closed hat, 'O' open hat
};

struct ScoreTrack {
    std::string name;
    std::string instrument;
    double pan = 0;     // -1 left .. 1 right
    double levelDb = 0;
    double echoBeats = 0, echoFeedback = 0, echoMix = 0;
    std::vector<ScoreNote> notes;
    double lengthBeats = 0; // rests included
};

// The music as text (see assets/sound/music.score): a tempo, a loop length in bars, and tracks of
// notes written as name + length letter (C5q, [C4 E4 G4]w, rh for a rest, K/S/H/O for drums).
struct MusicScore {
    double tempo = 120;
    int bars = 8;
    int beatsPerBar = 4;
    std::vector<ScoreTrack> tracks;

    double loopSeconds() const { return bars * beatsPerBar * 60.0 / tempo; }
    static MusicScore load(const std::string& path);
};

} // namespace soundgen
