// ifacepromo: the records of promotions made in copy style, and which style a Promote command takes.
#pragma once

#include <vector>

#include "kestrel/BaseString.h"

namespace ifacepromo {

// A child parameter promoted to a parent parameter: the child takes value ("$(" parent ")").
struct Record {
    kestrel::WideString child;
    kestrel::WideString value;
    kestrel::WideString parent;
};
using Records = std::vector<Record>;

// The record made for the child and the parent names.
Record MakeRecord(const kestrel::WideString& child, const kestrel::WideString& parent);
// The index of the first record of the child name (A-Z folded), else -1.
int FindPromotionRecord(const Records& records, const kestrel::WideString& child);

// Copy style when the preference for it differs from Shift held: Shift takes the other style.
bool UseCopyStyle(bool copyStylePreferred, bool shiftHeld);

}  // namespace ifacepromo
