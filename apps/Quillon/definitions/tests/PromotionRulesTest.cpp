// The records of copy-style promotion and the choice between the two styles of Promote.
#include <gtest/gtest.h>

#include "definitions/model/PromotionRecords.h"

namespace {

// Checks how copy-style promotion records are built and looked up, and which promotion style
// results from two flags. The tests call the rule functions directly, and this helper narrows wide
// text so that it can be compared with plain literals. It keeps one char per UTF-16 unit, which is
// exact for the ASCII used here, and turns a null string into an empty one.
std::string promoNarrow(const kestrel::WideString& text) {
    std::string out;
    for (const char16_t* unit = text.c_str(); unit != nullptr && *unit != 0; ++unit) {
        out += static_cast<char>(*unit);
    }
    return out;
}

TEST(PromotionRecords, ARecordCarriesTheParentsReferenceAndIsFoundByTheChildInAnyCase) {
    ifacepromo::Records records{ifacepromo::MakeRecord(kestrel::WideString(u"Rows"), kestrel::WideString(u"Rows")),
                    ifacepromo::MakeRecord(kestrel::WideString(u"Path"), kestrel::WideString(u"Input Path")),
                    ifacepromo::MakeRecord(kestrel::WideString(u"PATH"), kestrel::WideString(u"Other"))};
    EXPECT_EQ(promoNarrow(records[1].value), "$(Input Path)");
    EXPECT_EQ(promoNarrow(records[1].parent), "Input Path");
    EXPECT_EQ(ifacepromo::FindPromotionRecord(records, kestrel::WideString(u"path")), 1) << "the first match wins";
    // "Row" is only the start of "Rows", so the search must compare whole names.
    EXPECT_EQ(ifacepromo::FindPromotionRecord(records, kestrel::WideString(u"Row")), -1);
    EXPECT_EQ(ifacepromo::FindPromotionRecord(ifacepromo::Records{}, kestrel::WideString(u"Rows")), -1);
}

// The four cases are an exclusive or: copy style results exactly when the two flags differ.
TEST(PromotionRecords, ShiftTakesTheStyleThePreferenceDoesNot) {
    EXPECT_FALSE(ifacepromo::UseCopyStyle(false, false));
    EXPECT_TRUE(ifacepromo::UseCopyStyle(false, true));
    EXPECT_TRUE(ifacepromo::UseCopyStyle(true, false));
    EXPECT_FALSE(ifacepromo::UseCopyStyle(true, true));
}

}  // namespace
