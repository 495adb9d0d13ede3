// CComponentHelpUtils: the help of a component or of one of its parameters as the HTML that the
// designer's help panes show.
#pragma once

#include "kestrel/BaseString.h"

namespace kestrel {
struct iProperty;
}

class CComponentHelpUtils {
public:
    // A parameter's help: its name (red when it is required and has no value), its help text, its
    // type and its value. The name, type and value are the parameter's data and are written as text
    // (their "<" and "&" escaped), never as markup of the pane's page; the help text is HTML (or
    // plain text made paragraphs). A null property gives an empty text.
    static void FormatParameterHelpDisplay(const char16_t* serverRoot, const kestrel::iProperty* property,
                                           kestrel::WideString& html);
    // A component's help ("ComponentHelp": heading, description, then the input, pass and fail
    // ports' names and descriptions when all nine entries are there and a port is not "NONE").
    static void FormatComponentHelpDisplay(const char16_t* serverRoot, const kestrel::iProperty* property,
                                           kestrel::WideString& html);
    // Plain text as paragraphs: an empty text, or one over 10240 characters, unchanged; text that
    // starts with "<" after trimming is HTML and only trimmed; otherwise "<p>" paragraphs split at
    // blank lines, single line ends becoming blanks.
    static void HackHTMLPTag(kestrel::WideString& text);
    // The text with "&", "<", ">" and '"' written as entities.
    static kestrel::WideString EscapeText(const char16_t* text);
};
