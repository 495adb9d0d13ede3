// The indentation rules of the KestrelScript, Perl, JavaScript, Python and VBScript views.
#include "editors/model/ScriptIndent.h"
#include "core/model/ShellText.h"

#include <string>

namespace scriptindent {

namespace {


// Works out how far a new script line is indented from the nearest non-empty line above it, the
// reference. Each rule reads that line's indentation and trimmed text. Python then looks for a
// colon; the other rules test which block word the line begins with, and either answer a depth
// directly or search upwards for the block's opening and pass it to an align helper. The helpers
// may move the reference line, while the new line's depth is just returned. Words match as bare
// prefixes, so "format" counts as "for".
bool isIndentBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r'; }


bool sameFolded(const std::u16string& text, std::size_t at, const std::u16string& word) {
    // Without this test text[at + i] would run past the end of a text shorter than the word.
    if (at + word.size() > text.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (kestrel::foldAscii(text[at + i]) != kestrel::foldAscii(word[i])) {
            return false;
        }
    }
    return true;
}

bool endsWith(const kestrel::WideString& text, const char16_t* word) {
    const std::u16string t = unitsOf(text);
    const std::u16string w = word;
    // The size comparison must come first: sizes are unsigned, so 2 - 4 would wrap to a huge
    // offset.
    return t.size() >= w.size() && sameFolded(t, t.size() - w.size(), w);
}

bool containsWord(const kestrel::WideString& text, const char16_t* word) {
    const std::u16string t = unitsOf(text);
    const std::u16string w = word;
    for (std::size_t at = 0; at + w.size() <= t.size(); ++at) {
        if (sameFolded(t, at, w)) {
            return true;
        }
    }
    return false;
}

kestrel::WideString trimmedLine(const iIndentLines& lines, int line) { return Trimmed(lines.LineText(line)); }

// The nearest line at or above line whose length with its line end is not zero; -1 when none.
int nonEmptyAtOrAbove(const iIndentLines& lines, int line) {
    for (; line >= 0; --line) {
        // A blank line inside the text still has its line end and so serves as a reference with
        // its own indentation; what gets passed over is an empty last line.
        if (lines.LineLengthWithEnd(line) != 0) {
            return line;
        }
    }
    return -1;
}

bool beginsWithAny(const kestrel::WideString& text, std::initializer_list<const char16_t*> words) {
    for (const char16_t* word : words) {
        if (BeginsWith(text, word)) {
            return true;
        }
    }
    return false;
}

// The rule of a line that continues the block its line above opened: when the line above is
// indented as the reference, one step deeper; else the reference moves to it and the new line
// takes the reference's old indentation.
int alignWithLineAbove(iIndentLines& lines, int reference, int indent) {
    const int above = nonEmptyAtOrAbove(lines, reference - 1);
    // With a tab width of 4, "then" at 4 below "if" at 4 puts the new line at 8. "then" at 8 below
    // "if" at 4 moves back to 4, and the new line takes the 8 it left.
    if (above < 0 || lines.Indentation(above) == indent) {
        return indent + lines.TabWidth();
    }
    lines.SetIndentation(reference, lines.Indentation(above));
    return indent;
}

// An else-like line: aligned with its opening when that is indented otherwise, then the new line
// keeps the else line's old indentation; else one step deeper.
int alignElse(iIndentLines& lines, int reference, int indent, int opening) {
    if (opening >= 0 && lines.Indentation(opening) != indent) {
        lines.SetIndentation(reference, lines.Indentation(opening));
        return indent;
    }
    return indent + lines.TabWidth();
}

// A block's closing line goes to its opening's indentation, and the new line follows it.
int alignClose(iIndentLines& lines, int reference, int indent, int opening) {
    if (opening >= 0 && lines.Indentation(opening) != indent) {
        lines.SetIndentation(reference, lines.Indentation(opening));
        // Unlike alignElse, which hands back the old depth: a closing line at 8 whose opening is
        // at 4 moves to 4, and the new line starts at 4 too.
        return lines.Indentation(opening);
    }
    return indent;
}

}  // namespace

kestrel::WideString Trimmed(const kestrel::WideString& text) {
    const std::u16string t = unitsOf(text);
    std::size_t first = 0;
    std::size_t last = t.size();
    while (first < last && isIndentBlank(t[first])) {
        ++first;
    }
    while (last > first && isIndentBlank(t[last - 1])) {
        --last;
    }
    return kestrel::WideString(t.substr(first, last - first).c_str());
}

bool BeginsWith(const kestrel::WideString& text, const char16_t* word) { return sameFolded(unitsOf(text), 0, word); }

int FindOpeningLine(const iIndentLines& lines, int line, const char16_t* keyword) {
    if (line <= 0) {
        return line;
    }
    for (; line >= 1; --line) {
        const kestrel::WideString text = trimmedLine(lines, line);
        // Testing the end as well finds the brace of a line such as "sub f {". The nearest match
        // wins, with no count of nested blocks.
        if (BeginsWith(text, keyword) || endsWith(text, keyword)) {
            return line;
        }
    }
    return 0;
}

int FindBlockStart(const iIndentLines& lines, int line, const char16_t* keyword, const char16_t* nested,
                   std::initializer_list<const char16_t*> alternatives) {
    while (line >= 0) {
        const kestrel::WideString text = trimmedLine(lines, line);
        if (BeginsWith(text, nested)) {
            line = FindBlockStart(lines, line - 1, keyword, nested, alternatives) - 1;
            continue;
        }
        if (BeginsWith(text, keyword)) {
            return line;
        }
        // Catches an opening such as "while x loop", where the keyword stands later in the line;
        // the "if" searches pass no alternatives and skip this.
        if (alternatives.size() != 0 && containsWord(text, keyword) && beginsWithAny(text, alternatives)) {
            return line;
        }
        --line;
    }
    return -1;
}

int KestrelScript(iIndentLines& lines, int target, bool semicolon) {
    // A typed ";" makes the target its own reference, so a finished "end if;" is aligned at once;
    // otherwise the search starts one line higher, and target 0 has no reference.
    const int reference = nonEmptyAtOrAbove(lines, semicolon ? target : target - 1);
    if (reference < 0) {
        return -1;
    }
    const int indent = lines.Indentation(reference);
    const kestrel::WideString text = trimmedLine(lines, reference);
    if (beginsWithAny(text, {u"while", u"for", u"if"})) {
        return indent + lines.TabWidth();
    }
    if (beginsWithAny(text, {u"loop", u"then"})) {
        return alignWithLineAbove(lines, reference, indent);
    }
    if (beginsWithAny(text, {u"else", u"elsif"})) {
        return alignElse(lines, reference, indent, FindBlockStart(lines, reference - 1, u"if", u"end if"));
    }
    if (BeginsWith(text, u"end if")) {
        // The search starts above the reference, since the "end if" there would otherwise be taken
        // for the close of a nested block.
        return alignClose(lines, reference, indent, FindBlockStart(lines, reference - 1, u"if", u"end if"));
    }
    if (BeginsWith(text, u"end loop")) {
        return alignClose(lines, reference, indent,
                          FindBlockStart(lines, reference - 1, u"loop", u"end loop", {u"while", u"for"}));
    }
    return indent;
}

int Perl(iIndentLines& lines, int target) {
    const int reference = nonEmptyAtOrAbove(lines, target - 1);
    if (reference < 0) {
        return -1;
    }
    const int indent = lines.Indentation(reference);
    const kestrel::WideString text = trimmedLine(lines, reference);
    if (beginsWithAny(text, {u"while", u"for", u"sub", u"if"})) {
        return indent + lines.TabWidth();
    }
    if (BeginsWith(text, u"{")) {
        return alignWithLineAbove(lines, reference, indent);
    }
    if (beginsWithAny(text, {u"else", u"elsif"})) {
        const int opening = FindOpeningLine(lines, reference - 1, u"if");
        return alignElse(lines, reference, indent, opening);
    }
    if (BeginsWith(text, u"}")) {
        return alignClose(lines, reference, indent, FindOpeningLine(lines, reference - 1, u"{"));
    }
    return indent;
}

int Python(iIndentLines& lines, int target) {
    const int reference = nonEmptyAtOrAbove(lines, target - 1);
    if (reference < 0) {
        return -1;
    }
    const int indent = lines.Indentation(reference);
    std::u16string text = unitsOf(trimmedLine(lines, reference));
    // Cuts off the comment so that a colon in it does not open a block; without "#" find gives
    // npos and the whole text stays. "x = 1  # note: y" keeps its indentation.
    text = text.substr(0, text.find(u'#'));
    return text.find(u':') != std::u16string::npos ? indent + lines.TabWidth() : indent;
}

int VBScript(iIndentLines& lines, int target) {
    const int reference = nonEmptyAtOrAbove(lines, target - 1);
    if (reference < 0) {
        return -1;
    }
    const int indent = lines.Indentation(reference);
    const kestrel::WideString text = trimmedLine(lines, reference);
    if (beginsWithAny(text, {u"while", u"for", u"if"})) {
        return indent + lines.TabWidth();
    }
    if (beginsWithAny(text, {u"loop", u"then"})) {
        return alignWithLineAbove(lines, reference, indent);
    }
    // A prefix test, so "elseif" and "else if" lines take this branch too.
    if (BeginsWith(text, u"else")) {
        return alignElse(lines, reference, indent, FindOpeningLine(lines, reference - 1, u"if"));
    }
    if (BeginsWith(text, u"elsif")) {
        return alignElse(lines, reference, indent, FindOpeningLine(lines, reference - 1, u"else"));
    }
    if (BeginsWith(text, u"end if")) {
        return alignClose(lines, reference, indent, FindOpeningLine(lines, reference - 1, u"if"));
    }
    if (BeginsWith(text, u"end loop")) {
        return alignClose(lines, reference, indent, FindOpeningLine(lines, reference - 1, u"loop"));
    }
    return indent;
}

}  // namespace scriptindent
