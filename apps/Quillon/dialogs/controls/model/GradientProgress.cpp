// GradientProgress: band count, band edges, band colours and the fill width of the gradient bar.
#include "dialogs/controls/model/GradientProgress.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Multiplying before dividing keeps the fraction until the end: from 0 to 10 in 4 steps, index 1
// gives 2. Index stays below count, so the end value itself is not reached.
int channelAt(int start, int end, int index, int count) { return start + (end - start) * index / count; }

}  // namespace

int GradientProgress::BandCount() const {
    if (startColor == endColor) {
        const int largest = std::max({RedOf(startColor), GreenOf(startColor), BlueOf(startColor)});
        // Black would give 0 bands, so 255 is used and the bar can still be filled.
        return largest == 0 ? 255 : largest;
    }
    return std::max({std::abs(RedOf(endColor) - RedOf(startColor)), std::abs(GreenOf(endColor) - GreenOf(startColor)),
                     std::abs(BlueOf(endColor) - BlueOf(startColor))});
}

GradientPaint GradientProgress::Paint(int width) {
    GradientPaint paint;
    if (position <= lower || position > upper) {
        // This resets the object's own position, so later calls also see 0.
        position = 0;
        paint.cleared = true;
    }
    // The lower bound does not enter the fill width; an upper bound of 0 fills nothing.
    paint.fillWidth = upper != 0 ? static_cast<int>(static_cast<double>(position) / upper * width) : 0;
    if (position == 0) {
        return paint;
    }
    const int count = BandCount();
    for (int i = 0; i < count; ++i) {
        GradientBand band;
        // A band's right edge uses the same formula as the next one's left, so no gaps appear:
        // width 10 with 4 bands gives the edges 0, 2, 5, 7 and 10.
        band.left = static_cast<int>(static_cast<double>(i) * width / count);
        band.right = static_cast<int>(static_cast<double>(i + 1) * width / count);
        band.color = startColor == endColor
                         ? startColor
                         : MakeColor(channelAt(RedOf(startColor), RedOf(endColor), i, count),
                                     channelAt(GreenOf(startColor), GreenOf(endColor), i, count),
                                     channelAt(BlueOf(startColor), BlueOf(endColor), i, count));
        paint.bands.push_back(band);
        // The band that crosses the fill width is kept whole and the background starts after it.
        // With those edges and a fill width of 5, the third band is the last and backgroundLeft is
        // 7.
        if (band.right > paint.fillWidth) {
            paint.backgroundLeft = band.right;
            break;
        }
    }
    return paint;
}
