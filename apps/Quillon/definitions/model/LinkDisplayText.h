// The text a grid row shows for a link parameter: its link text and what kind of link it is.
#pragma once

#include "kestrel/BaseString.h"

namespace kestrel {
struct iProperty;
}

// The rule of the link parameter dialog's GetLinkDisplayText, kept apart from the dialog so that
// the parameter functions and the dialog show one text.
namespace LinkDisplayText {

// Link type 1 "<text> (Promoted)", 2 "(Global property)", 3 "(Data property)", 4 "(Aliased)",
// 5 "<component>(<parameter>) (Link to component parameter)" with ".../" before it when the
// component path has a folder, 6 the text itself, 8 "(Parent parameter)" when the property's
// metadata defines "VLT_InitializeUsing", else "(Promoted)". Any other type leaves out unchanged.
void GetLinkDisplayText(const kestrel::iProperty* property, int linkType, const char16_t* linkText,
                        kestrel::WideString& out);

}  // namespace LinkDisplayText
