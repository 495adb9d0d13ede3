// CComponentHelpUtils: the help of a component or of one of its parameters as the HTML that the
// designer's help panes show.
#pragma once

#include <utility>
#include <vector>

#include "kestrel/BaseString.h"

namespace kestrel {
struct iProperty;
}

class CComponentHelpUtils {
public:
    // The long date of the user's format for a date parameter's stored text ("MM/dd/yyyy"); empty
    // for a text that is no date. The grid's date rows say how.
    using LongDateText = kestrel::WideString (*)(const char16_t* stored);

    // A parameter's help: its name (red when it is required and has no value), its help text, its
    // type, its value (a date as a long date when a formatter is given) and its metadata. The name,
    // type, value and metadata are the parameter's data and are written as text (their "<" and "&"
    // escaped), never as markup of the pane's page; the help text is HTML (or plain text made
    // paragraphs) whose server-relative images are taken from the server. A null property gives
    // an empty text.
    static void FormatParameterHelpDisplay(const char16_t* serverRoot, const kestrel::iProperty* property,
                                           kestrel::WideString& html, LongDateText longDate = nullptr);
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
    // Image tags whose source starts with "/" or a backslash get the source on the server: the root
    // address followed by the path, backslashes made "/". Nothing changes without HTML or root.
    static void FixImageLinks(kestrel::WideString& html, const char16_t* serverRoot);
    // Each such source attribute as found (trimmed) with its replacement, in the order found.
    static void GetImageLinks(const char16_t* html, const char16_t* serverRoot,
                              std::vector<std::pair<kestrel::WideString, kestrel::WideString>>& links);
    // "Metadata:" and an item per metadata entry of the property, unless it has none or every
    // entry is hidden (flag 0x80).
    static void AppendMetadata(const kestrel::iProperty* property, kestrel::WideString& html);
    static void AddMetadataEntry(const kestrel::iProperty* entry, kestrel::WideString& html);
};
