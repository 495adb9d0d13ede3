// ParameterUtil: the parameter clipboard and pasting from it.
#include "grids/model/ParameterClipboard.h"

#include "grids/model/ParameterUtil.h"
#include "grids/model/ParameterUtilCatch.h"
#include "grids/model/ParameterUtilInternal.h"
#include "nodes/model/ParameterUtilServices.h"
#include "kestrel/Constants.h"
#include "kestrel/StringValue.h"

namespace ParameterUtil {

using detail::findPart;
using detail::needPart;
using detail::sameText;
using kestrel::WideString;

namespace {

// Descendants with the parameter itself, none below a parent link.
constexpr std::uint32_t kClipboardDescendants = 1 | 2;
constexpr int kCopyEverything = 0xffff;

// Null tells the callers that the raw value is not a text, which makes them compare types instead.
const kestrel::StringValue* textValueOf(const kestrel::iProperty& property) {
    return static_cast<const kestrel::StringValue*>(property.getRawValue().findAs(kestrel::StringValue::Tag()));
}

// The same clipboard entry as GetCopyPasteParameter, seen as a property. The paste functions use
// the result without a null check, so they must ask GetCopyPasteParameter first.
const kestrel::iProperty* clipboardProperty() {
    return findPart<const kestrel::iProperty>(GetCopyPasteParameter());
}

// The collection decides whose tree is walked: CanPasteParameters passes the clipboard's,
// DoPasteParameters the one pasted into.
Texts descendantsOf(const kestrel::iParameterCollection& collection, const kestrel::iParameter* parameter) {
    Texts names;
    collection.getDescendants(parameter, names, kestrel::DescendantFlags(kClipboardDescendants));
    return names;
}

}  // namespace

kestrel::iParameterCollection* GetCopyPasteParameterCollection() {
    return guardedWithLine(u"GetCopyPasteParameterCollection", [&]() -> kestrel::iParameterCollection* {
        // Asked anew on each call, so a pointer from an earlier call should not be kept. Null when
        // no clipboard owner is set.
        iParameterClipboardOwner* owner = GetServices().clipboard;
        return owner != nullptr ? owner->GetCopyPasteParameterCollection() : nullptr;
    });
}

kestrel::iParameter* GetCopyPasteParameter() {
    return guardedWithLine(u"GetCopyPasteParameter", [&]() -> kestrel::iParameter* {
        const kestrel::iPropertyCollection* clipboard =
            findPart<const kestrel::iPropertyCollection>(GetCopyPasteParameterCollection());
        // No clipboard and an empty one give the same null, which the paste functions take as
        // "nothing to paste".
        if (clipboard == nullptr || clipboard->getSize() == 0) {
            return nullptr;
        }
        // Entry 0 stands for the copied parameter; the others are only reached by name, so whoever
        // fills the clipboard must put that one first.
        return findPart<kestrel::iParameter>(clipboard->get(0u));
    });
}

bool IsLegalValuePaste(const kestrel::iProperty* target, const kestrel::iProperty* source) {
    return guardedWithLine(u"IsLegalValuePaste", [&] {
        if (target == nullptr || source == nullptr) {
            return false;
        }
        const kestrel::iParameter* targetParameter = needPart<const kestrel::iParameter>(target);
        const kestrel::StringValue* sourceText = textValueOf(*source);
        // Two texts are matched by the target's legal values, and their types may differ. As soon
        // as one side is not a text, the type names have to agree.
        if (sourceText != nullptr && textValueOf(*target) != nullptr) {
            const Texts& legal = targetParameter->getLegalValues();
            // The list binds only when it is enforced and has entries. With Red and Blue enforced,
            // "blue" passes because case is ignored, and "Green" is refused.
            if (!targetParameter->getLegalValuesAreEnforced() || legal.getSize() == 0) {
                return true;
            }
            return legal.findNoCase(sourceText->getString().c_str()) != Texts::npos;
        }
        return sameText(targetParameter->getType(), needPart<const kestrel::iParameter>(source)->getType());
    });
}

// A target row decides alone, and the collection is then not looked at. With neither row nor
// collection the answer is just whether something was copied.
bool CanPasteParameters(const kestrel::iProperty* target, const kestrel::iPropertyCollection* collection,
                        bool valuePaste) {
    return guardedWithLine(u"CanPasteParameters", [&] {
        const kestrel::iParameter* copied = GetCopyPasteParameter();
        if (copied == nullptr) {
            return false;
        }
        const kestrel::iProperty* copiedProperty = clipboardProperty();
        if (target != nullptr) {
            // A group row takes neither a value nor a definition.
            if (IsGroupType(needPart<const kestrel::iParameter>(target))) {
                return false;
            }
            // A definition may only replace the parameter of the same name, while a value may go
            // to a differently named one.
            return valuePaste ? IsLegalValuePaste(target, copiedProperty)
                              : sameText(target->getName(), copiedProperty->getName());
        }
        if (collection == nullptr) {
            return true;
        }
        // Without a row there is no single parameter to receive the value.
        if (valuePaste) {
            return false;
        }
        const Texts names = descendantsOf(*GetCopyPasteParameterCollection(), copied);
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            // One clash refuses the whole paste: if A was copied with its child B, a collection
            // that already has B gets neither, even though A is free.
            if (collection->isDefined(names[i].c_str())) {
                return false;
            }
        }
        return true;
    });
}

// Checks the value and name rules again and does nothing when they fail, so a stale menu entry
// does no harm there. Group rows and name clashes in a collection are judged only by
// CanPasteParameters, so ask that first.
void DoPasteParameters(kestrel::iProperty* target, kestrel::iPropertyCollection* collection, bool valuePaste) {
    guardedWithLine(u"DoPasteParameters", [&] {
        const kestrel::iParameter* copied = GetCopyPasteParameter();
        if (copied == nullptr) {
            return;
        }
        const kestrel::iProperty* copiedProperty = clipboardProperty();
        kestrel::iParameterCollection* clipboard = GetCopyPasteParameterCollection();
        if (target != nullptr) {
            if (valuePaste) {
                if (IsLegalValuePaste(target, copiedProperty)) {
                    // Changes the value alone; type, flags and legal values of the target stay.
                    // The definition paste below takes over the copied parameter instead.
                    target->setValue(copiedProperty->getRawValue());
                }
            } else if (sameText(target->getName(), copiedProperty->getName())) {
                needPart<kestrel::iParameter>(target)->assignFrom(copied, kCopyEverything);
            }
            // With a row given, the collection stays untouched whatever came of the paste.
            return;
        }
        if (collection == nullptr) {
            return;
        }
        kestrel::iParameterCollection* parameters = needPart<kestrel::iParameterCollection>(collection);
        if (!valuePaste) {
            parameters->copyParameter(clipboard, copiedProperty->getName());
            return;
        }
        const kestrel::iPropertyCollection* clipboardProperties = needPart<const kestrel::iPropertyCollection>(clipboard);
        // The names come from the receiving collection, so this pass only updates existing
        // parameters and adds none.
        const Texts names = descendantsOf(*parameters, copied);
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            kestrel::iProperty* into = collection->find(names[i].c_str());
            const kestrel::iProperty* from = clipboardProperties->find(names[i].c_str());
            // Each name is judged by itself, and a mismatch is skipped without stopping the rest.
            // If the names are A, B and C and the clipboard lacks B, then A and C can still get
            // their values while B keeps its own.
            if (into != nullptr && from != nullptr && IsLegalValuePaste(into, from)) {
                into->setValue(from->getRawValue());
            }
        }
    });
}

}  // namespace ParameterUtil
