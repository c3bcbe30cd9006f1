#pragma once

#include <cmath>
#include <vector>

namespace soundgen {

// A value over time given by breakpoints (time in seconds, value). Between points it moves
// linearly, or geometrically for pitches and cut-offs, where equal ratios should sound equal.
class Envelope {
public:
    Envelope() = default;
    explicit Envelope(double constant) { mPoints.push_back({0.0, constant}); }

    void add(double time, double value) { mPoints.push_back({time, value}); }
    void setGeometric(bool geometric) { mGeometric = geometric; }
    bool empty() const { return mPoints.empty(); }
    double endTime() const { return mPoints.empty() ? 0.0 : mPoints.back().time; }

    double at(double t) const {
        if (mPoints.empty()) {
            return 0.0;
        }
        if (t <= mPoints.front().time) {
            return mPoints.front().value;
        }
        for (std::size_t i = 1; i < mPoints.size(); ++i) {
            const Point& b = mPoints[i];
            if (t < b.time) {
                const Point& a = mPoints[i - 1];
                double f = (t - a.time) / (b.time - a.time);
                if (mGeometric && a.value > 0 && b.value > 0) {
                    return a.value * std::pow(b.value / a.value, f);
                }
                return a.value + (b.value - a.value) * f;
            }
        }
        return mPoints.back().value;
    }

private:
    struct Point {
        double time;
        double value;
    };
    std::vector<Point> mPoints;
    bool mGeometric = false;
};

} // namespace soundgen
