// In-place escaping of texts for XML, HTML, JSON and script string literals, and the printable form
// of narrow texts.
//
// Each coder reads its input once from left to right: at each position the first sequence of its
// list that starts there is replaced, and the output of a replacement is never read again. The wide
// and the narrow form behave the same unit for unit (a narrow text is taken as UTF-8 where a
// character beyond ASCII matters). Matching is exact, case included.
#pragma once

#include "kestrel/BaseString.h"

namespace kestrel::util {

// & " ' > < tab CR LF become &amp; &quot; &apos; &gt; &lt; &#x9; &#xD; &#xA;.
void XMLEncode(WideString& text);
void XMLEncode(NarrowString& text);
// The eight sequences XMLEncode writes become their characters; other entities stay.
void XMLDecode(WideString& text);
void XMLDecode(NarrowString& text);

// & < become &amp; &lt;.
void HTMLValueEncode(WideString& text);
void HTMLValueEncode(NarrowString& text);
// " ' & < become &quot; &#39; &amp; &lt;.
void HTMLAttrEncode(WideString& text);
void HTMLAttrEncode(NarrowString& text);

// Backslash, double quote, LF, CR and tab become \\ \" \n \r \t; every other control character
// (below 0x20, and 0x7F) becomes \u followed by four lower-case hexadecimal digits, since a raw
// one ends or corrupts a JSON string. The slash is left alone.
WideString& JSONEncode(WideString& text);
NarrowString& JSONEncode(NarrowString& text);
// \" \/ \n \r \t \\ and \u with four hexadecimal digits become their characters; other backslash
// sequences stay.
WideString& JSONDecode(WideString& text);
NarrowString& JSONDecode(NarrowString& text);

// Backslash, double quote, apostrophe, LF, CR and tab become \\ \" \' \n \r \t. So that the literal
// cannot end the script element or the line it is written into, "</" becomes "<\/", U+2028 and
// U+2029 become \u2028 and \u2029, and the other control characters become \u and four digits.
WideString& JavascriptEncode(WideString& text);
NarrowString& JavascriptEncode(NarrowString& text);
// \" \' \n \r \t \\ \/ and \u with four hexadecimal digits become their characters; other backslash
// sequences stay.
WideString& JavascriptDecode(WideString& text);
NarrowString& JavascriptDecode(NarrowString& text);

// Tab, line feed and 0x20 to 0x7E.
bool IsPrintableASCII(char c);
// A text whose bytes are all printable is left untouched; otherwise each other byte becomes "0x"
// and its three octal digits (a carriage return becomes 0x015).
void ConvertToPrintableASCII(NarrowString& text);

}  // namespace kestrel::util
