// The script views' automatic indentation: which indentation a new line takes after the line above
// it, and which block-closing line moves back to the line that opens its block.
#pragma once

#include <initializer_list>

#include "kestrel/BaseString.h"

// The lines of an editor as the indentation rules read them. Lines count from 0.
class iIndentLines {
public:
    virtual ~iIndentLines() = default;

    // The line's text without its line end.
    virtual kestrel::WideString LineText(int line) const = 0;
    // The line's length counted with its line end; 0 for the last line when it is empty.
    virtual int LineLengthWithEnd(int line) const = 0;
    virtual int Indentation(int line) const = 0;
    // Keeps the selection on the same text.
    virtual void SetIndentation(int line, int indent) = 0;
    virtual int TabWidth() const = 0;
};

namespace scriptindent {

// The line's text with white space (tab, line feed, VT, FF, carriage return, blank) trimmed from
// both ends.
kestrel::WideString Trimmed(const kestrel::WideString& text);
// Whether text begins with word, the letters A-Z in either case; no word boundary is needed.
bool BeginsWith(const kestrel::WideString& text, const char16_t* word);

// From line up to line 1, the first line whose trimmed text begins or ends with keyword (A-Z
// folded); 0 when none (line 0 is not tested); a start line at or below 0 is returned as it is.
int FindOpeningLine(const iIndentLines& lines, int line, const char16_t* keyword);
// Upwards from line, the line that opens the block: a line beginning with nested closes an inner
// block, whose opening is skipped; a line beginning with keyword opens it; so does a line that
// contains keyword and begins with one of the alternatives. Negative when the top was passed.
int FindBlockStart(const iIndentLines& lines, int line, const char16_t* keyword, const char16_t* nested,
                   std::initializer_list<const char16_t*> alternatives = {});

// Each rule answers the new indentation of target (applied by the caller when above 0) and may
// re-indent the reference line, the nearest non-empty line above target (or target itself when a
// ";" was typed in KestrelScript). Negative when there is no reference line.
int KestrelScript(iIndentLines& lines, int target, bool semicolon);
int Perl(iIndentLines& lines, int target);
int Python(iIndentLines& lines, int target);
int VBScript(iIndentLines& lines, int target);

}  // namespace scriptindent
