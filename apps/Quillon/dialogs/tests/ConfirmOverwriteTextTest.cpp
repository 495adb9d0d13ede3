// Tests of the overwrite question's texts: the status of owner-only and privately versioned items,
// and the registration date as the question prints it.
#include <gtest/gtest.h>

#include "connection/model/ComponentDefStruct.h"
#include "dialogs/model/ConfirmOverwriteText.h"

namespace {

ComponentDefStruct overwriteRecord(bool ownerOnly, int publicVersion, int latestVersion) {
    ComponentDefStruct item;
    item.name = u"Sorter";
    item.owner = u"alice";
    item.lockedBy = u"bob";
    item.ownerAccessOnly = ownerOnly;
    item.lockValue = publicVersion;
    item.lockLimit = latestVersion;
    return item;
}

}  // namespace

TEST(ConfirmOverwriteText, StatusNamesOwnerAccessAndTheHolderOfPrivateVersions) {
    const struct {
        bool ownerOnly;
        int publicVersion, latestVersion;
        const char16_t* status;
    } cases[] = {
        {false, 2, 5, u", Status: Private versions owned by bob"},
        {true, 2, 5, u", Status: Owner Access Only | Private versions owned by bob"},
        {true, 0, 5, u", Status: Owner Access Only"},
        {false, 0, 5, u""},  // no public version: no private ones either
        {false, 5, 5, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.publicVersion);
        EXPECT_EQ(ConfirmOverwriteText::GetStatusDisplay(overwriteRecord(c.ownerOnly, c.publicVersion, c.latestVersion)),
                  c.status);
    }
}

TEST(ConfirmOverwriteText, DateHasNoLeadingZerosBeforeTheTimeAndTwoDigitsInIt) {
    EXPECT_EQ(ConfirmOverwriteText::GetDTDisplay(kestrel::WideString(u"2026-03-07 09:05:04")), u"Mar-7-2026, 09:05:04");
    EXPECT_EQ(ConfirmOverwriteText::GetDTDisplay(kestrel::WideString(u"2025-11-23 17:45:30")), u"Nov-23-2025, 17:45:30");
}

TEST(ConfirmOverwriteText, HeadlineAndDetailsNameTheExistingItem) {
    ComponentDefStruct item = overwriteRecord(false, 2, 5);
    item.workingVersion = 4;
    item.registrationDate = u"2026-03-07 09:05:04";
    EXPECT_EQ(ConfirmOverwriteText::Headline(item), u"This folder already contains a protocol named \"Sorter\".");
    item.isSubprotocol = true;
    EXPECT_EQ(ConfirmOverwriteText::Headline(item), u"This folder already contains a component named \"Sorter\".");
    EXPECT_EQ(ConfirmOverwriteText::Details(item),
              u"Author: alice, Status: Private versions owned by bob\nVersion: 4, Modified: Mar-7-2026, 09:05:04");
}
