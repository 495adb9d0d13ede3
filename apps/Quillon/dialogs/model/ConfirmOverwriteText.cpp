// The overwrite question's texts from the two item records.
#include "dialogs/model/ConfirmOverwriteText.h"

#include "connection/model/ComponentDefStruct.h"
#include "kestrel/DateTimeValue.h"
#include "kestrelCore/CatchProtocol.h"

namespace ConfirmOverwriteText {

namespace {
constexpr const char16_t* kClass = u"CConfirmOverwriteDlg";

// An empty text may hold no buffer; formatting prints it as nothing.
const char16_t* overwriteTextOf(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }
}  // namespace

const char16_t* KindWord(const ComponentDefStruct& item) { return item.isSubprotocol ? u"component" : u"protocol"; }

// Only the item already in the folder is described: a subprotocol named Wash gives: This folder
// already contains a component named "Wash".
kestrel::WideString Headline(const ComponentDefStruct& existing) {
    kestrel::WideString text;
    text.format(u"This folder already contains a %ls named \"%ls\".", KindWord(existing), overwriteTextOf(existing.name));
    return text;
}

// The text brings its own leading comma because Details sets it directly after the owner, so an
// item with no status leaves no stray separator.
kestrel::WideString GetStatusDisplay(const ComponentDefStruct& item) {
    return kestrel::guarded(kClass, u"GetStatusDisplay", [&] {
        kestrel::WideString text;
        if (item.ownerAccessOnly) {
            text += u", Status: Owner Access Only";
        }
        if (item.IsLocked()) {
            // The separator depends on whether the first part was written. With both parts the
            // text reads ", Status: Owner Access Only | Private versions owned by ..."; with the
            // lock alone the ", Status: " label has to come from here.
            text += text.isEmpty() ? u", Status: " : u" | ";
            text += u"Private versions owned by ";
            text += item.lockedBy;
        }
        return text;
    });
}

kestrel::WideString GetDTDisplay(const kestrel::WideString& dateText) {
    return kestrel::guarded(kClass, u"GetDTDisplay", [&] {
        kestrel::DateTimeValue when;
        when.set(overwriteTextOf(dateText), nullptr);
        kestrel::WideString text;
        // The day is not padded but the time is, so the fifth of March 2024 at 7:03:09 ends in
        // "-5-2024, 07:03:09".
        text.format(u"%ls-%d-%d, %02d:%02d:%02d", overwriteTextOf(when.getMonthText(true, true)), when.getDayOfMonth(),
                    when.getYear(), when.getHour(), when.getMinute(), when.getSecond());
        return text;
    });
}

kestrel::WideString Details(const ComponentDefStruct& item) {
    kestrel::WideString text;
    // The pointers passed here reach into the temporary texts of GetStatusDisplay and
    // GetDTDisplay, which live only until this statement ends; keeping such a pointer for a later
    // statement would leave it dangling.
    text.format(u"Author: %ls%ls\nVersion: %i, Modified: %ls", overwriteTextOf(item.owner), overwriteTextOf(GetStatusDisplay(item)),
                item.workingVersion, overwriteTextOf(GetDTDisplay(item.registrationDate)));
    return text;
}

}  // namespace ConfirmOverwriteText
