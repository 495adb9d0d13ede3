// ProgressMapping: status to bar.
#include "dialogs/model/ProgressMapping.h"

ProgressStep ProgressMapping::ForStatus(int status) {
    ProgressStep step;
    switch (status) {
    case ProgressWaiting:
        step.bar = ProgressStep::Bar::Reset;
        break;
    case ProgressWorking:
        step.bar = ProgressStep::Bar::Step;
        break;
    case ProgressFinished:
        step.bar = ProgressStep::Bar::Full;
        step.finish = true;
        break;
    case ProgressFailed:
        step.bar = ProgressStep::Bar::Full;
        step.red = true;
        step.finish = true;
        break;
    default:
        step.bar = ProgressStep::Bar::Reset;
        step.finish = true;
        break;
    }
    return step;
}

int ProgressMapping::NextPosition(ProgressStep::Bar bar, int position, int range) {
    switch (bar) {
    case ProgressStep::Bar::Reset:
        return 0;
    case ProgressStep::Bar::Step:
        // A step past the end starts again from the bottom, as the progress control wraps.
        return position + 1 > range ? 0 : position + 1;
    case ProgressStep::Bar::Full:
        // The end of the bar, whatever its range: a fixed 5 would leave a longer bar part full.
        return range;
    }
    return 0;
}
