// CCopyParamScratch: the scratch record that the two steps of a parameter-group copy share.
#pragma once

#include "kestrel/Object.h"
#include "kestrel/iCopyParamScratch.h"

// Adds nothing to the interface's record; it cannot be copied ("Unable to clone
// iCopyParamScratch"). Handed back to its pool it is cleared, so a reused scratch carries nothing
// over.
//
// "Veltrane.data.CopyParamScratch", a pool without limit.
class CCopyParamScratch : public kestrel::iCopyParamScratch, public kestrel::PooledObject {
    KESTREL_CLASS(CCopyParamScratch, -1)

    CCopyParamScratch() = default;
    // Both fail with "Unable to clone iCopyParamScratch": a clone is never made, from the pool
    // either.
    CCopyParamScratch(const CCopyParamScratch& other);
    CCopyParamScratch& operator=(const CCopyParamScratch& other);

    // ---- kestrel::PooledObject
    void onActivate() override;
    void onDeactivate() override;

protected:
    ~CCopyParamScratch() override;
};
