// ParameterUtil: the parameter clipboard of the main frame, and what may be pasted where: a value
// onto a row, a whole definition onto the row of its name or into a component's collection.
#pragma once

namespace kestrel {
struct iParameter;
struct iParameterCollection;
struct iProperty;
struct iPropertyCollection;
}  // namespace kestrel

namespace ParameterUtil {

// The main frame's clipboard collection; null while no main frame offers one.
kestrel::iParameterCollection* GetCopyPasteParameterCollection();
// Its first parameter (the copied one; a copied group's members follow it), or null.
kestrel::iParameter* GetCopyPasteParameter();
// Two text values: the source text must be one of the target's enforced legal values (A-Z
// folded); other values need the same type. False when either is null.
bool IsLegalValuePaste(const kestrel::iProperty* target, const kestrel::iProperty* source);
// Whether the clipboard's parameter may be pasted onto the target row (null: none) or into the
// collection (null: none).
bool CanPasteParameters(const kestrel::iProperty* target, const kestrel::iPropertyCollection* collection,
                        bool valuePaste);
// The paste itself; a paste that is not allowed changes nothing.
void DoPasteParameters(kestrel::iProperty* target, kestrel::iPropertyCollection* collection, bool valuePaste);

}  // namespace ParameterUtil
