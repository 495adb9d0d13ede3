// iGridFrame: what the property grids ask of the main frame.
#include "grids/model/GridFrame.h"

namespace {

iGridFrame* g_gridFrame = nullptr;

}  // namespace

iGridFrame* GetGridFrame() { return g_gridFrame; }

void SetGridFrame(iGridFrame* frame) { g_gridFrame = frame; }
