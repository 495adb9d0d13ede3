// The text built-ins: lengths, character codes, parts and searches, letter case, trimming,
// replacing, and the editing of a property's text in place (format is in FormatText.cpp).
#include <cstdint>

#include "BuiltInNodes.h"
#include "kestrel/CText.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionVariableInterface.h"
#include "zqParser/FunctionFactory.h"

using kestrel::ExpressionContext;
using kestrel::WideString;

namespace {

// Offsets count from 0 here, so 0 is a real match and cannot mark a failure. The search built-ins
// turn this value into 0 when they report positions counted from 1.
constexpr std::uint32_t kNotFound = 0xFFFFFFFF;

// ---- Texts as the built-ins read them: units up to the first NUL

const char16_t* unitsOf(const WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

// The text must end in a 0 unit and must not be null; unitsOf provides for both. Units behind an
// embedded 0 are not counted, so a text made by chr(0) has length 0 here.
std::uint32_t lengthOf(const char16_t* text) {
    std::uint32_t length = 0;
    while (text[length] != 0) {
        ++length;
    }
    return length;
}

// Goes through unitsOf, so a null text has length 0, just as an empty one has.
std::uint32_t lengthOf(const WideString& text) { return lengthOf(unitsOf(text)); }

// count units from text; none give the empty text, never a null one.
void assignPart(WideString& target, const char16_t* text, std::uint32_t count) {
    // The count is taken as given, so the caller must have kept it within the text.
    if (count == 0) {
        target = u"";
    } else {
        target.assign(text, count);
    }
}

// Folds only A to Z, by adding 32 ('A' 65 becomes 'a' 97). Accented and other letters stay as they
// are, so a search that ignores case still tells their two cases apart.
char16_t folded(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit; }

// Compares at one offset only and does not check the length of the text: callers keep at +
// wantedLength within it. With a wantedLength of 0 nothing is compared and the answer is true.
bool occursAt(const char16_t* text, std::uint32_t at, const char16_t* wanted, std::uint32_t wantedLength,
              bool ignoreCase) {
    for (std::uint32_t i = 0; i < wantedLength; ++i) {
        const char16_t a = text[at + i];
        const char16_t b = wanted[i];
        if (ignoreCase ? folded(a) != folded(b) : a != b) {
            return false;
        }
    }
    return true;
}

// The offset of the first occurrence at or after `from`, or kNotFound.
std::uint32_t findFrom(const char16_t* text, std::uint32_t length, const char16_t* wanted, std::uint32_t from,
                       bool ignoreCase) {
    const std::uint32_t wantedLength = lengthOf(wanted);
    // Must come before the loop: the lengths are unsigned, and length - wantedLength would wrap to
    // a huge bound if the wanted text were the longer one.
    if (wantedLength > length) {
        return kNotFound;
    }
    // The last offset tried is the one where the wanted text just fits: 4 for two units in a text
    // of six. A `from` beyond that skips the loop and finds nothing, which replace relies on after
    // a match at the very end.
    for (std::uint32_t at = from; at <= length - wantedLength; ++at) {
        if (occursAt(text, at, wanted, wantedLength, ignoreCase)) {
            return at;
        }
    }
    return kNotFound;
}

// ---- Arguments

// The argument nodes of one call in order, those not written empty.
class CallArguments {
public:
    // The size of the node array, and so the upper limit for `most`. findsubstring and strreplace
    // use all four places; a built-in with more arguments needs this raised first.
    static constexpr std::uint32_t kMost = 4;

    // The list counts its arguments from 1 and this class from 0. An argument left out leaves a
    // null node, which is what Has tests.
    CallArguments(const zqRefCount<zqBasicExpressionListImp>& list, std::uint32_t most) : m_count(most) {
        for (std::uint32_t i = 0; i < most; ++i) {
            m_nodes[i] = zqTakeOptionalArgument(list, i + 1);
        }
    }
    bool Has(std::uint32_t index) const { return m_nodes[index] != nullptr; }
    // Dereferences the node without a test, so an optional argument is asked for with Has first.
    // Text and Whole have the same precondition.
    zqValueExprImp& operator[](std::uint32_t index) const { return *m_nodes[index]; }
    // A copy, for a text that must outlast the reading of the next argument.
    WideString Text(std::uint32_t index, ExpressionContext& context) const {
        // AsString may return a reference to a string that the node owns and fills again at its
        // next evaluation, so the units are copied at once. The copy ends at the first 0 unit.
        return WideString(unitsOf(m_nodes[index]->AsString(context)));
    }
    // The fraction is dropped, not rounded: 2.9 gives 2 and -0.5 gives 0.
    std::int32_t Whole(std::uint32_t index, ExpressionContext& context) const {
        return zqTruncateToInt32(m_nodes[index]->AsDouble(context));
    }
    void Reset() const {
        // Covers the places this call can use, including those whose optional argument was left
        // out.
        for (std::uint32_t i = 0; i < m_count; ++i) {
            zqResetArgument(m_nodes[i]);
        }
    }

private:
    zqRefCount<zqValueExprImp> m_nodes[kMost];
    std::uint32_t m_count;
};

// ---- Nodes

// A built-in whose result is a number computed from its arguments.
template <double (*Compute)(const CallArguments&, int line, ExpressionContext&), std::uint32_t Most>
class zqTextNumberExprImp final : public zqNumericExprImp {
public:
    // Most is the number of argument places to look up and equals the largest argument count in
    // the built-in's registration row. If the two drift apart, an argument is ignored or an index
    // reaches a place that was never filled.
    zqTextNumberExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqNumericExprImp(line), m_arguments(arguments, Most) {}
    void Reset() override { m_arguments.Reset(); }
    // Nothing is cached: each call evaluates the arguments again through Compute.
    double AsDouble(ExpressionContext& context) override { return Compute(m_arguments, GetLineNum(), context); }

private:
    CallArguments m_arguments;
};

// A built-in whose result is a text computed from its arguments into the node's result.
template <void (*Compute)(const CallArguments&, int line, ExpressionContext&, WideString& result), std::uint32_t Most>
class zqTextResultExprImp : public zqStringExprImp {
public:
    zqTextResultExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqStringExprImp(line), m_arguments(arguments, Most) {}
    void Reset() override { m_arguments.Reset(); }
    // Returns a reference to the node's own string, which the next evaluation overwrites. A caller
    // that needs the text for longer must copy it, as CallArguments::Text does.
    const WideString& AsString(ExpressionContext& context) override {
        Compute(m_arguments, GetLineNum(), context, GetString());
        return GetString();
    }

private:
    CallArguments m_arguments;
};

// ---- Lengths and codes

double textLength(const CallArguments& arguments, int, ExpressionContext& context) {
    // One argument is read and measured at once, so the reference can be used without a copy.
    return lengthOf(arguments[0].AsString(context));
}

// Gives the value of the first unit, 65 for "Abc". For an empty or null text that unit is the
// terminator, so the result is 0 and not a failure.
double asc(const CallArguments& arguments, int, ExpressionContext& context) {
    return unitsOf(arguments[0].AsString(context))[0];
}

void chr(const CallArguments& arguments, int, ExpressionContext& context, WideString& result) {
    const std::int32_t code = arguments.Whole(0, context);
    // The cast folds two tests into one: a negative code becomes a very large unsigned number and
    // is refused along with those above 0xFFFD.
    if (static_cast<std::uint32_t>(code) > 0xFFFD) {
        throw kestrel::Exception(u"Invalid character code in chr function (%i)", code);
    }
    // Code 0 too gives a text of one unit.
    result.reserve(2, true);
    result.getBuffer()[0] = static_cast<char16_t>(code);
    result.setLength(1);
}

// ---- Parts and searches

[[noreturn]] void refuseStart(int line, const char* function, std::int32_t start) {
    // The function name is a narrow string, hence %hs in the wide format. Callers pass the start
    // as cut to an integer, so a start of 0.5 is reported as 0.
    throw kestrel::Exception(u"line %ld, %hs function: Illegal start position (%ld). Minimum value is 1.", line,
                             function, start);
}

// Positions count from 1: substring("abcdef", 3, 2) has offset 2, leaves 4 units, takes 2 of them
// and gives "cd". Without a third argument the rest of the text is taken.
void substring(const CallArguments& arguments, int line, ExpressionContext& context, WideString& result) {
    const WideString text = arguments.Text(0, context);
    const std::int32_t start = arguments.Whole(1, context);
    if (start < 1) {
        refuseStart(line, "Substring", start);
    }
    const std::uint32_t length = lengthOf(text);
    const auto offset = static_cast<std::uint32_t>(start - 1);
    // A start behind the end gives the empty text, not a failure. The third argument is then not
    // evaluated.
    if (offset >= length) {
        result = u"";
        return;
    }
    // Held in a signed 64-bit number so that a negative wanted length compares as negative.
    // Against an unsigned count it would turn into a huge number and yield the whole rest; this
    // way it ends as the empty text below.
    std::int64_t count = length - offset;
    if (arguments.Has(2)) {
        const std::int32_t wanted = arguments.Whole(2, context);
        count = wanted < count ? wanted : count;
    }
    assignPart(result, unitsOf(text) + offset, count > 0 ? static_cast<std::uint32_t>(count) : 0);
}

// Gives the position from 1, or 0 for no match. In "banana", "an" searched from 3 starts at offset
// 2, matches at offset 3 and gives 4. The third argument is the start, the fourth whether case is
// ignored.
double findSubstring(const CallArguments& arguments, int line, ExpressionContext& context) {
    const WideString text = arguments.Text(0, context);
    const WideString wanted = arguments.Text(1, context);
    const std::int32_t start = arguments.Has(2) ? arguments.Whole(2, context) : 1;
    if (start < 1) {
        refuseStart(line, "FindSubstring", start);
    }
    const bool ignoreCase = arguments.Has(3) && arguments[3].AsBool(context);
    const std::uint32_t length = lengthOf(text);
    // A start behind the end gives 0 even for an empty wanted text, which would otherwise match
    // wherever the search begins.
    if (static_cast<std::uint32_t>(start - 1) >= length) {
        return 0;
    }
    const std::uint32_t at = findFrom(unitsOf(text), length, unitsOf(wanted), static_cast<std::uint32_t>(start - 1),
                                      ignoreCase);
    return at == kNotFound ? 0 : at + 1.0;
}

// The last offset at which the wanted text occurs, overlapping occurrences included; searching the
// empty text finds nothing, and the empty wanted text occurs before every unit.
double findLastSubstring(const CallArguments& arguments, int, ExpressionContext& context) {
    const WideString text = arguments.Text(0, context);
    const WideString wanted = arguments.Text(1, context);
    const bool ignoreCase = arguments.Has(2) && arguments[2].AsBool(context);
    const std::uint32_t length = lengthOf(text);
    const std::uint32_t wantedLength = lengthOf(wanted);
    if (length == 0 || wantedLength > length) {
        return 0;
    }
    // Walks down from the last offset where the wanted text fits: for "ana" in "banana" that is 6
    // - 3 = 3, a match at once, giving 4. An empty wanted text starts at length - 1, so its result
    // is the length.
    for (std::uint32_t at = wantedLength == 0 ? length - 1 : length - wantedLength;; --at) {
        if (occursAt(unitsOf(text), at, unitsOf(wanted), wantedLength, ignoreCase)) {
            return at + 1.0;
        }
        // Tested before the decrement because `at` is unsigned: a step below 0 would wrap, and a
        // loop condition of at >= 0 would hold forever.
        if (at == 0) {
            return 0;
        }
    }
}

// ---- Letter case

template <char16_t First, char16_t Last>
void changeCase(const CallArguments& arguments, int, ExpressionContext& context, WideString& result) {
    // The text is copied into the node's result first and changed there, so the argument keeps its
    // own case.
    result = unitsOf(arguments[0].AsString(context));
    char16_t* units = result.getBuffer();
    for (std::uint32_t i = 0; units != nullptr && units[i] != 0; ++i) {
        if (units[i] >= First && units[i] <= Last) {
            // Upper and lower case of these letters differ in the one bit 0x20: 'a' 0x61 becomes
            // 'A' 0x41 and back. That serves both directions, as First and Last admit letters of
            // one case only.
            units[i] = static_cast<char16_t>(units[i] ^ 0x20);
        }
    }
}

// ---- trim

void trim(const CallArguments& arguments, int, ExpressionContext& context, WideString& result) {
    const WideString text = arguments.Text(0, context);
    const char16_t* units = unitsOf(text);
    const std::uint32_t length = lengthOf(units);
    // Returns before the options are read, so an invalid option goes unnoticed for an empty text.
    if (length == 0) {
        result = u"";
        return;
    }
    // Without a second argument both ends are trimmed. With one, only the letters given count, so
    // an empty option text leaves the text as it is and "I" alone leaves both ends untouched.
    bool leading = true;
    bool trailing = true;
    bool inner = false;
    if (arguments.Has(1)) {
        leading = trailing = false;
        for (const char16_t* option = unitsOf(arguments[1].AsString(context)); *option != 0; ++option) {
            switch (*option) {
            case u'L': case u'l': leading = true; break;
            case u'R': case u'r': trailing = true; break;
            case u'I': case u'i': inner = true; break;
            default:
                throw kestrel::Exception(u"Invalid option to trim() function: %c", static_cast<int>(*option));
            }
        }
    }
    // Leading white space is skipped before the copy and trailing white space is cut after it; the
    // loop between them only has to deal with the runs inside.
    std::uint32_t i = 0;
    if (leading) {
        while (i < length && kestrel::isWhiteSpace(units[i])) {
            ++i;
        }
    }
    WideString built;
    built.reserve(length - i);
    bool copiedText = false;
    while (i < length) {
        // copiedText marks that a unit other than white space has been seen, which is how the
        // branch below tells an inner run from a leading one.
        if (!kestrel::isWhiteSpace(units[i])) {
            built += units[i++];
            copiedText = true;
            continue;
        }
        std::uint32_t runEnd = i;
        while (runEnd < length && kestrel::isWhiteSpace(units[runEnd])) {
            ++runEnd;
        }
        // Inside the text a run shrinks to its first unit; at either end it stays whole.
        const bool collapse = inner && copiedText && runEnd < length;
        // With "I" alone, "  a   b  " becomes "  a b  ": the first run precedes any text and the
        // last reaches the end, so both stay whole, and only the middle one shrinks.
        built.append(units + i, collapse ? 1 : runEnd - i);
        i = runEnd;
    }
    std::uint32_t kept = lengthOf(built);
    if (trailing) {
        while (kept > 0 && kestrel::isWhiteSpace(unitsOf(built)[kept - 1])) {
            --kept;
        }
    }
    assignPart(result, unitsOf(built), kept);
}

// ---- strreplace

void replace(const CallArguments& arguments, int line, ExpressionContext& context, WideString& result) {
    const WideString text = arguments.Text(0, context);
    const WideString old = arguments.Text(1, context);
    const WideString replacement = arguments.Text(2, context);
    // A negative count, also the default, replaces every occurrence; 0 replaces none and gives the
    // text back unchanged.
    std::int32_t count = arguments.Has(3) ? arguments.Whole(3, context) : -1;
    const std::uint32_t oldLength = lengthOf(old);
    // An empty text would match at `from` every time without moving it forward, and with a
    // negative count the loop below would never end.
    if (oldLength == 0) {
        throw kestrel::Exception(u"line %d, cannot call strreplace() with an empty substring.", line);
    }
    const char16_t* units = unitsOf(text);
    const std::uint32_t length = lengthOf(units);
    WideString built;
    std::uint32_t from = 0;
    // Goes from left to right and continues behind each match, so matches do not overlap and
    // inserted text is not searched again: "aaa" with "aa" replaced by "b" gives "ba".
    while (count != 0) {
        const std::uint32_t at = findFrom(units, length, unitsOf(old), from, false);
        if (at == kNotFound) {
            break;
        }
        built.append(units + from, at - from);
        built += unitsOf(replacement);
        from = at + oldLength;
        if (count > 0) {
            --count;
        }
    }
    // Adds what follows the last match, or the whole text when nothing matched.
    built.append(units + from, length - from);
    assignPart(result, unitsOf(built), lengthOf(built));
}

// Its value is all it does, and the refusal says how to use it.
class zqStrReplaceExprImp final : public zqTextResultExprImp<replace, 4> {
public:
    using zqTextResultExprImp::zqTextResultExprImp;
    // Throws without looking at the arguments, since replace writes only to the node's own result
    // and never to the property its text came from.
    void DoesSomethingCheck() const override {
        throw kestrel::Exception(u"line %ld, Statement doesn't appear to do anything. Try assigning the return value "
                                 u"of the strreplace function. E.g.:\n  newname := strreplace(name, '-', '_');",
                                 GetLineNum());
    }
};

// ---- Editing a property's text in place

// The start or position of an edit, which counts from 1: refused below that, a fraction under 1
// included.
std::int32_t editStart(const CallArguments& arguments, int line, ExpressionContext& context, const char16_t* message) {
    const double start = arguments[1].AsDouble(context);
    const std::int32_t whole = zqTruncateToInt32(start);
    // A start of 0.5 is cut to 0 and refused by the second test. The first test looks at the
    // number before the cut, so a negative start is refused whatever the cut makes of it.
    if (start < 0 || whole < 1) {
        throw kestrel::Exception(message, line, whole);
    }
    return whole;
}

// The base of strerase, strinsert and stroverwrite: the derived node reads and checks its other
// arguments, then Edit changes the property's text; the value goes back to the variable only
// once the edit is made, so a refused call leaves the property as it was.
class zqTextEditBase : public zqStatementExprImp {
public:
    void Reset() override { m_arguments.Reset(); }

protected:
    // `most` includes the property itself, which is argument 0; the start or position is argument
    // 1. noString is the message for a property that holds no text, with one place for the line
    // number.
    zqTextEditBase(int line, const zqRefCount<zqBasicExpressionListImp>& arguments, std::uint32_t most,
                   const char16_t* noString)
        : zqStatementExprImp(line), m_arguments(arguments, most), m_noString(noString) {}

    const CallArguments& Argument() const { return m_arguments; }

    // edit(text) changes the text of the property: a text value's, or element 0 of a text array.
    template <class Change>
    void EditProperty(ExpressionContext& context, Change&& edit) {
        // Fails for a value that is neither a text nor a text array with at least one element. Of
        // an array only element 0 changes; the others go back as they were.
        zqValueExprImp& property = m_arguments[0];
        kestrel::Value& value = property.AsEditableValue(context);
        const zqRefCount<zqExpressionVariableInterface> variable = property.GetVariable(context);
        WideString* text = nullptr;
        if (value.getClassTag() == kestrel::StringValue::Tag()) {
            text = &static_cast<kestrel::StringValue&>(value).getString();
        } else if (value.getClassTag() == kestrel::StringArrayValue::Tag() && value.getSize() > 0) {
            text = &static_cast<kestrel::StringArrayValue&>(value)[0];
        } else {
            throw kestrel::Exception(m_noString, GetLineNum());
        }
        // The edit works on a copy cut at the first 0 unit. If it throws, as strinsert and
        // stroverwrite do for a position out of range, the property's text has not been touched.
        WideString edited(unitsOf(*text));
        edit(edited, lengthOf(edited));
        *text = edited;
        // An expression can yield an editable value without a variable behind it; there is then
        // nothing to store the value in.
        if (variable != nullptr) {
            variable->SetRaw(context, value);
        }
    }

private:
    CallArguments m_arguments;
    // Only the pointer is kept, so the message must outlive the node; the derived classes pass
    // literals.
    const char16_t* m_noString;
};

// Erases count units from start, or everything from start on when the count is missing or
// negative. For "abcdef", 2 and 3, the offset is 1, "a" stays, "ef" is saved as the rest, and the
// result is "aef".
class zqStrEraseExprImp final : public zqTextEditBase {
public:
    zqStrEraseExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqTextEditBase(line, arguments, 3, u"line %d, strerase() property did not contain a string.") {}

    void Evaluate(ExpressionContext& context) override {
        const std::int32_t start = editStart(
            Argument(), GetLineNum(), context,
            u"line %d, The starting index for strerase must be greater than or equal to 1: found %d");
        const std::int32_t count = Argument().Has(2) ? Argument().Whole(2, context) : -1;
        EditProperty(context, [&](WideString& text, std::uint32_t length) {
            const std::int64_t offset = start - 1;
            // A start behind the end is no failure here, unlike in strinsert and stroverwrite: the
            // text simply stays as it is.
            if (count == 0 || offset >= length) {
                return;
            }
            // The rest must be copied before the text is shortened, because it is read from the
            // same buffer. It stays empty when the erased part reaches the end.
            WideString rest;
            if (count > 0 && offset + count < length) {
                rest = unitsOf(text) + offset + count;
            }
            text.setLength(static_cast<std::uint32_t>(offset));
            text += unitsOf(rest);
        });
    }
};

// Puts the new text before the unit at the position: "XY" at 2 in "abc" gives "aXYbc".
class zqStrInsertExprImp final : public zqTextEditBase {
public:
    zqStrInsertExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqTextEditBase(line, arguments, 3, u"line %d, strinsert() property did not contain a string.") {}

    void Evaluate(ExpressionContext& context) override {
        const std::int32_t position =
            editStart(Argument(), GetLineNum(), context,
                      u"line %d, The index for strinsert must be greater than or equal to 1: found %d");
        const WideString inserted = Argument().Text(2, context);
        EditProperty(context, [&](WideString& text, std::uint32_t length) {
            // The position may be one more than the length, which appends; for an empty text 1 is
            // therefore the only one accepted.
            if (static_cast<std::uint32_t>(position - 1) > length) {
                throw kestrel::Exception(
                    u"line %d, The index for strinsert for a string of length %d must be between 1 and %d: found %d",
                    GetLineNum(), static_cast<int>(length), static_cast<int>(length) + 1, position);
            }
            // Built in a separate string because both halves are still read from the old text.
            WideString built;
            built.append(unitsOf(text), static_cast<std::uint32_t>(position - 1));
            built += unitsOf(inserted);
            built += unitsOf(text) + position - 1;
            text = built;
        });
    }
};

// Writes over the units from start on and lets the text grow if needed: "XY" at 3 in "abcdef"
// gives "abXYef", and "XYZ" at 3 in "abc" gives "abXYZ".
class zqStrOverwriteExprImp final : public zqTextEditBase {
public:
    zqStrOverwriteExprImp(int line, zqExpressionVariableFactory&,
                          const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqTextEditBase(line, arguments, 3, u"line %d, stroverwrite() property did not contain a string.") {}

    void Evaluate(ExpressionContext& context) override {
        const std::int32_t start =
            editStart(Argument(), GetLineNum(), context,
                      u"line %d, The starting index for stroverwrite must be greater than or equal to 1: found %d");
        const WideString written = Argument().Text(2, context);
        EditProperty(context, [&](WideString& text, std::uint32_t length) {
            // The start must be on an existing unit, one less than strinsert allows, so an empty
            // text is refused with every start.
            if (static_cast<std::uint32_t>(start) > length) {
                throw kestrel::Exception(
                    u"line %d, The index for stroverwrite for a string of length %d must be between 1 and %d: found %d",
                    GetLineNum(), static_cast<int>(length), static_cast<int>(length), start);
            }
            const std::uint32_t offset = static_cast<std::uint32_t>(start - 1);
            const std::uint32_t writtenLength = lengthOf(written);
            WideString built;
            built.append(unitsOf(text), offset);
            built += unitsOf(written);
            // Old text remains only when the written part ends before it does; otherwise the new
            // text is the end of the result.
            if (offset + writtenLength < length) {
                built += unitsOf(text) + offset + writtenLength;
            }
            text = built;
        });
    }
};

// ---- Registration

const zqFunctionRegistration g_registrations[] = {
    {u"asc", 1, 1, zqMakeBuiltIn<zqTextNumberExprImp<asc, 1>>},
    {u"chr", 1, 1, zqMakeBuiltIn<zqTextResultExprImp<chr, 1>>},
    {u"strlength", 1, 1, zqMakeBuiltIn<zqTextNumberExprImp<textLength, 1>>},
    {u"stringlen", 1, 1, zqMakeBuiltIn<zqTextNumberExprImp<textLength, 1>>},
    {u"substring", 2, 3, zqMakeBuiltIn<zqTextResultExprImp<substring, 3>>},
    {u"findsubstring", 2, 4, zqMakeBuiltIn<zqTextNumberExprImp<findSubstring, 4>>},
    {u"findlastsubstring", 2, 3, zqMakeBuiltIn<zqTextNumberExprImp<findLastSubstring, 3>>},
    {u"toupper", 1, 1, zqMakeBuiltIn<zqTextResultExprImp<changeCase<u'a', u'z'>, 1>>},
    {u"tolower", 1, 1, zqMakeBuiltIn<zqTextResultExprImp<changeCase<u'A', u'Z'>, 1>>},
    {u"trim", 1, 2, zqMakeBuiltIn<zqTextResultExprImp<trim, 2>>},
    {u"strreplace", 3, 4, zqMakeBuiltIn<zqStrReplaceExprImp>},
    {u"strerase", 2, 3, zqMakeBuiltIn<zqStrEraseExprImp>},
    {u"strinsert", 3, 3, zqMakeBuiltIn<zqStrInsertExprImp>},
    {u"stroverwrite", 3, 3, zqMakeBuiltIn<zqStrOverwriteExprImp>},
};

}  // namespace
