// A decoded screenshot and the pixel statistics the window tests judge it by.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace windowtest {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;   // top row first
    bool empty() const { return rgb.empty(); }
};

// An empty picture when the file is missing or not an image.
Picture loadPicture(const std::string& path);

// A band of rows, as fractions of the height from the top.
struct Band {
    float top = 0, bottom = 1;
};

struct BandStats {
    double sky = 0;     // fraction of bluish pixels: blue leads red clearly and green at least
    double grass = 0;   // fraction where green leads both
    double grey = 0;    // fraction of near-neutral pixels (asphalt, concrete, white marks)
    double lumaSpread = 0;   // standard deviation of the luminance, 0..255
};

BandStats bandStats(const Picture& p, Band band);
int distinctColours(const Picture& p);
// Mean absolute difference per channel over a band, 0..255 (pictures of one size).
double meanDifference(const Picture& a, const Picture& b, Band band);

}  // namespace windowtest
