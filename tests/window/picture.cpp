/*
 * Decodes an image into packed RGB bytes and reduces it to a few numbers a test can put limits on.
 * The band functions share one conversion from height fractions to pixel rows, then walk those
 * rows across the full width. Nothing is kept between calls.
 */
#include "picture.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

namespace windowtest {

namespace {

struct Rows {
    int begin, end;
};

// Rounds outward so partly covered rows count: height 5 with 0.5 to 0.75 gives 2.5 and 3.75, so
// rows 2 and 3. An upside-down band comes out empty.
Rows rows(const Picture& p, Band b) {
    int begin = std::clamp(int(std::floor(b.top * float(p.height))), 0, p.height);
    int end = std::clamp(int(std::ceil(b.bottom * float(p.height))), begin, p.height);
    return {begin, end};
}

}  // namespace

Picture loadPicture(const std::string& path) {
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
    if (!data) return {};
    p.rgb.assign(data, data + size_t(p.width) * size_t(p.height) * 3);
    stbi_image_free(data);
    return p;
}

BandStats bandStats(const Picture& p, Band band) {
    BandStats s;
    Rows r = rows(p, band);
    double n = 0, sum = 0, sumSq = 0;
    for (int y = r.begin; y < r.end; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* px = &p.rgb[(size_t(y) * size_t(p.width) + size_t(x)) * 3];
            int red = px[0], green = px[1], blue = px[2];
            if (blue > red + 20 && blue >= green) s.sky += 1;
            if (green > red && green > blue) s.grass += 1;
            // The classes may overlap: (100, 110, 121) counts as both sky and grey.
            if (std::max({red, green, blue}) - std::min({red, green, blue}) < 25) s.grey += 1;
            double luma = 0.299 * red + 0.587 * green + 0.114 * blue;
            sum += luma;
            sumSq += luma * luma;
            n += 1;
        }
    if (n == 0) return s;
    s.sky /= n;
    s.grass /= n;
    s.grey /= n;
    double mean = sum / n;
    // Rounding can take the variance of a flat band just below zero, which would make the root
    // NaN.
    s.lumaSpread = std::sqrt(std::max(0.0, sumSq / n - mean * mean));
    return s;
}

int distinctColours(const Picture& p) {
    std::unordered_set<uint32_t> seen;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3)
        seen.insert(uint32_t(p.rgb[i]) << 16 | uint32_t(p.rgb[i + 1]) << 8 | p.rgb[i + 2]);
    return int(seen.size());
}

double meanDifference(const Picture& a, const Picture& b, Band band) {
    // Unequal sizes score the largest possible difference, and b is never indexed out of range.
    if (a.width != b.width || a.height != b.height) return 255;
    Rows r = rows(a, band);
    double sum = 0;
    size_t from = size_t(r.begin) * size_t(a.width) * 3, to = size_t(r.end) * size_t(a.width) * 3;
    for (size_t i = from; i < to; ++i) sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
    return to > from ? sum / double(to - from) : 0;
}

}  // namespace windowtest
