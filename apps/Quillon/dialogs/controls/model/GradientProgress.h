// GradientProgress: the range, position and colours of the gradient progress bar, and the bands a paint draws.
#pragma once

#include <cstdint>
#include <vector>

// Colours are 0x00BBGGRR colour values.
using ColorValue = std::uint32_t;

constexpr ColorValue MakeColor(int red, int green, int blue) {
    return static_cast<ColorValue>(red) | (static_cast<ColorValue>(green) << 8) | (static_cast<ColorValue>(blue) << 16);
}
constexpr int RedOf(ColorValue color) { return static_cast<int>(color & 0xFF); }
constexpr int GreenOf(ColorValue color) { return static_cast<int>((color >> 8) & 0xFF); }
constexpr int BlueOf(ColorValue color) { return static_cast<int>((color >> 16) & 0xFF); }

// One solid band of the gradient, from left to right (right excluded).
struct GradientBand {
    int left = 0;
    int right = 0;
    ColorValue color = 0;
};

// What one paint of the bar draws over a client area of the given width.
struct GradientPaint {
    bool cleared = false;       // the position was out of range and became 0
    int fillWidth = 0;          // where the text's two colours meet
    std::vector<GradientBand> bands;
    int backgroundLeft = -1;    // the background from here to the right edge, -1 for none
};

// The bar keeps its own copy of range, step and position. Stepping never wraps: a paint that finds
// the position outside (lower, upper] sets it to 0 and shows the bar empty, so that stepping cycles
// the bar (with the defaults it fills in ten steps and is empty on the eleventh).
class GradientProgress {
public:
    int lower = 0;
    int upper = 100;
    int step = 10;
    int position = 0;
    ColorValue startColor = 0x00FF00;
    ColorValue endColor = 0x00FF00;

    void SetRange(int low, int high) {
        lower = low;
        upper = high;
        position = low;
    }
    void SetPos(int value) { position = value; }
    void SetStep(int value) { step = value; }
    void StepIt() { position += step; }

    // The number of bands: the largest channel of a single colour (255 for black), else the
    // largest channel difference.
    int BandCount() const;
    // The paint over a client area of width by any height; may set the position to 0.
    GradientPaint Paint(int width);
};
