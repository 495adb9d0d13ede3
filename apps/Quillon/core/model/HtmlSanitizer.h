// HtmlSanitizer: HTML that the designer did not write itself, reduced to markup that runs nothing.
#pragma once

#include "kestrel/BaseString.h"

// Every page of the designer that shows HTML from outside (component and parameter help, template
// help, the help-text previews, the validation and web-service panes, pages of the server written
// into a page) shows it only through Clean.
//
// The text is read by a real HTML5 parser as a page reads the inner HTML of its body, so that what
// is checked is what a browser builds; the tree is then written out again from an allow-list:
// - elements: headings, paragraphs, line and rule breaks, lists, tables, links, images, emphasis
//   and the other phrase elements, pre and code, divisions and spans. script, style, every element
//   whose content is raw text or RCDATA (title, textarea, xmp, noscript, noembed, noframes,
//   plaintext), frames, objects, embeds, applets, templates, forms and their controls, SVG and
//   MathML, and head elements (base, meta, link) go with their content; any other element goes
//   and leaves its content in its place. Comments, CDATA sections and declarations go.
// - attributes of presentation (title, alt, align, valign, width, height, border, colspan, ...),
//   class, lang and dir; style unless it could load or run something; an anchor's href and an
//   image's src only for an allowed address (IsAllowedLink, IsAllowedImage). Every other attribute
//   goes: event handlers, id and name (which would let the help stand in for the page's own
//   elements), srcdoc, formaction, target.
// - every text and attribute value written escaped (&, <, > and in values "), so that the page
//   parses the output into the tree it was made from.
class HtmlSanitizer {
public:
    static kestrel::WideString Clean(const kestrel::WideString& html);

    // An anchor's address: a relative address, http, https or mailto, or one of the help's own
    // link forms (IsPageLink). Blanks and control characters around it, and tabs and line ends
    // inside it, are read as a browser reads them.
    static bool IsAllowedLink(const kestrel::WideString& address);
    // An image's address: relative, http or https, or data: of a PNG, GIF or JPEG image.
    static bool IsAllowedImage(const kestrel::WideString& address);
    // The help's own links, whose clicks the page hands to the designer: exactly
    // "javascript:DoEdit()" or "javascript:DoLink(<argument>)" (a ";" may follow), the argument a
    // number or one string in apostrophes or double quotes whose only escapes are \\, \' and \",
    // read after the address is percent-decoded as a browser decodes it before it runs.
    static bool IsPageLink(const kestrel::WideString& address);
};
