#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

class CProcObj;

// The drawn response of one band of an EQ graph: dB and radians per grid
// point. The graph owns it; the processing object it shows is the device's.
class CEQBandCurve
{
public:
    explicit CEQBandCurve(const CProcObj* bandObject = nullptr, std::size_t points = 0) : object(bandObject)
    {
        Resize(points);
    }

    // A new plot width: zeroed arrays, to be computed again.
    void Resize(std::size_t points)
    {
        magnitude.assign(points, 0.0);
        phase.assign(points, 0.0);
        dirty = true;
    }
    void Clear()
    {
        std::fill(magnitude.begin(), magnitude.end(), 0.0);
        std::fill(phase.begin(), phase.end(), 0.0);
    }
    std::size_t GetPointCount() const { return magnitude.size(); }

    bool dirty = true;
    std::vector<double> magnitude;
    std::vector<double> phase;
    const CProcObj* object; // null for a graphic EQ band
};
