// HelpHtmlFilter: help HTML written by component authors, made fit for the Help pane's page, which
// can reach the designer through its page bridge: no script runs from it, the rest of its markup
// is kept.
#pragma once

#include "kestrel/BaseString.h"

class HelpHtmlFilter {
public:
    // The HTML without script, iframe, object and embed elements (a script's content goes with
    // it), without event-handler attributes ("on..."), and without attributes whose value is a
    // "javascript:" address other than the page's own "javascript:DoEdit()" and
    // "javascript:DoLink(<one plain argument>)". Comments and declarations are dropped. Every
    // kept tag is written again in one plain form (its attribute values in double quotes), so that
    // the page reads the tags exactly as they were checked; a "<" that starts no tag becomes "&lt;".
    // Text between the tags is kept as it is.
    static kestrel::WideString Filter(const kestrel::WideString& html);

    // The attribute value is a "javascript:" address (entities, blanks and control characters
    // taken into account as a browser reads them).
    static bool IsScriptAddress(const kestrel::WideString& value);
    // The value is one of the page's own link forms.
    static bool IsPageLink(const kestrel::WideString& value);
};
