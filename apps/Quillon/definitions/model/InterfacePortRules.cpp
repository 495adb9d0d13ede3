// ifaceports: the port lists of the "Ports and Icon" page, free of any window.
#include "definitions/model/InterfacePortRules.h"

#include "kestrel/CText.h"
#include "kestrelCore/TextLists.h"

namespace ifaceports {

// Prepares the type lists, texts and picture positions for the three ports. A stored list passes
// through SplitTypes into names, ShownTypes empties it for an inactive port, and JoinTypes makes
// one text of names. JoinTypes does not undo the renaming of "Generic Data", and its "None" is a
// word for an empty list, not a type name to split again. The functions keep no state.
Texts SplitTypes(const kestrel::WideString& stored) {
    Texts types;
    // A null text is read as empty, so the splitter gets a valid pointer.
    kestrel::util::singleStringToMultipleStrings(stored.c_str() != nullptr ? stored.c_str() : u"", u",", types, false);
    for (std::uint32_t i = 0; i < types.getSize(); ++i) {
        if (kestrel::compareNoCase(types[i].c_str() != nullptr ? types[i].c_str() : u"", u"Generic Data") == 0) {
            types[i] = kestrel::WideString(u"Generic");
        }
    }
    return types;
}

kestrel::WideString JoinTypes(const Texts& types) {
    if (types.getSize() == 0) {
        return kestrel::WideString(u"None");
    }
    return kestrel::util::multipleStringsToSingleString(types, u",");
}

Texts ShownTypes(const Texts& stored, bool active) { return active ? stored : Texts(); }

Texts TypeChoices(const Texts& recordTypes) {
    Texts choices;
    choices.add(kestrel::WideString(u"Generic"));
    // Record types are appended unchecked, so one already named "Generic" would appear twice.
    for (std::uint32_t i = 0; i < recordTypes.getSize(); ++i) {
        choices.add(recordTypes[i]);
    }
    return choices;
}

const char16_t* DialogTitle(int port) {
    // Any value other than kInput and kPass reads as the fail port, here and in the functions
    // below.
    return port == kInput ? u"Input Data Types" : (port == kPass ? u"Pass Data Types" : u"Fail Data Types");
}

const char16_t* GroupCaption(int port) {
    return port == kInput ? u" Input Port " : (port == kPass ? u" Output Port Pass " : u" Output Port Fail ");
}

kestrel::WideString LinkedPortMessage(int port) {
    kestrel::WideString message;
    message.format(u"Unable to turn off the %ls.  There are links connected to the port.",
                   port == kInput ? u"input port" : (port == kPass ? u"pass port" : u"fail port"));
    return message;
}

const char16_t* PagePrompt() {
    return u"Choose a component icon below. To activate a port, define one or more allowable data types, along with "
           u"details about the data passing through.";
}

long PictureResource(int port) {
    switch (port) {
        case kInput:
            return 620;
        case kPass:
            return 618;
        default:
            return 619;
    }
}

PicturePlace PortPicturePlace(int port, int previewLeft, int previewTop, int previewWidth, int previewHeight, int width,
                              int height, int passHeight) {
    // With a preview at left 100 and 60 wide, a 20 pixel wide input picture starts at 84 and the
    // pass picture at 156.
    constexpr int kOverlap = 4;
    const int centre = previewTop + previewHeight / 2;
    switch (port) {
        case kInput:
            return {previewLeft - width + kOverlap, centre - height / 2};
        case kPass:
            return {previewLeft + previewWidth - kOverlap, centre - height / 2};
        default:
            // The offset uses the pass picture's height, not this one's. With the centre at 30 and
            // a pass height of 16, the pass picture covers 22 to 38 and this one starts at 44.
            return {previewLeft + previewWidth - kOverlap, centre + passHeight - 2};
    }
}

}  // namespace ifaceports
