// CPropertyUtils: the names of the members of a parameter series ("Input File 2 extra") and the
// promoted-from stack that a promoted property keeps in its metadata.
#pragma once

#include "kestrel/BaseString.h"

namespace kestrel {
struct iProperty;
}

// Static operations only. A series name is a root, one white-space character, a decimal index
// and, when there is a label, a space and the label. The promoted-from stack is the metadata entry
// "VLT_PromotedFrom" of the promoted property: a text array, oldest name first, whose last element
// is the most recent origin; a single text there counts as a stack of one.
class CPropertyUtils {
public:
    CPropertyUtils() = default;
    virtual ~CPropertyUtils();

    // "root index label", or "root index" when the label is empty.
    static void createSeriesParameterName(const char16_t* root, int index, const char16_t* label,
                                          kestrel::WideString& name);
    // The index is the last run of ASCII digits that white space precedes; the label is what
    // follows the run, without its leading white space. A null or empty name gives false and leaves
    // the outputs alone; any other name that is no series name gives false with root and label
    // empty and index -1. A digit run beyond the range of int is no index.
    static bool parseSeriesParameterName(const char16_t* name, kestrel::WideString& root, int& index,
                                         kestrel::WideString& label);
    // -1 when the name is not a series name.
    static int getSeriesParameterIndex(const char16_t* name);

    // Pushes name on the stack; a single text that was there is replaced, not kept below.
    static void pushPromotedFrom(kestrel::iProperty* property, const char16_t* name);
    // False when there is no stack; the entry is removed when its last name goes.
    static bool popPromotedFrom(kestrel::iProperty* property);
    static bool hasPromotedFrom(const kestrel::iProperty* property);
    // name is emptied first; false when the stack is missing or empty.
    static bool topPromotedFrom(const kestrel::iProperty* property, kestrel::WideString& name);
    // After a series member was renumbered from oldIndex to newIndex: a top name that is a member
    // of index oldIndex is renumbered to newIndex; anything else stays.
    static void updatePromotionFromMetadata(kestrel::iProperty* property, int oldIndex, int newIndex);
};
