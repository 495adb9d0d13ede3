// ifacepromo: promotion records and the choice of style.
#include "definitions/model/PromotionRecords.h"

#include "kestrel/CText.h"
#include "kestrel/Constants.h"

namespace ifacepromo {

Record MakeRecord(const kestrel::WideString& child, const kestrel::WideString& parent) {
    kestrel::WideString value(VLT_GlobalStartToken);
    value += parent;
    value += VLT_GlobalEndToken;
    return Record{child, value, parent};
}

int FindPromotionRecord(const Records& records, const kestrel::WideString& child) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (kestrel::compareNoCase(records[i].child.c_str(), child.c_str()) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool UseCopyStyle(bool copyStylePreferred, bool shiftHeld) { return copyStylePreferred != shiftHeld; }

}  // namespace ifacepromo
