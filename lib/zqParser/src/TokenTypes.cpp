// The token-name tables of the building and the checking pair.
#include "TokenTypes.h"

// Entries 0 to 62 are the same in both tables.
#define VLT_SHARED_TOKEN_NAMES                                                                             \
    "<0>", "EOF", "<2>", "NULL_TREE_LOOKAHEAD", "a semicolon (;)", "a comma (,)", "an identifier",            \
        "a left paren '('", "a right paren ')'", "a literal number", "a literal number", "a literal string",   \
        "a C style literal string", "\"true\"", "\"false\"", "a left bracket '['", "a right bracket ']'",      \
        "an increment operator(++)", "a decrement operator(--)", "a plus sign (+)", "a minus sign (-)",       \
        "an asterisk (*)", "a slash (/)", "a percent sign (%)", "a dot (.)", "a less-than sign (<)",          \
        "a greater-than sign (>)", "a less-than-equal operator (<=)", "a greater-than-equal operator (>=)",   \
        "an equality operator (=)", "an inequality operator(!=)", "a numerical equality operator (==)",       \
        "a numerical inequality operator (!==)", "\"is\"", "\"not\"", "\"case\"", "\"nocase\"", "\"like\"",   \
        "\"rlike\"", "\"eq\"", "\"ne\"", "\"gt\"", "\"ge\"", "\"lt\"", "\"le\"", "\"unique\"", "\"between\"", \
        "\"and\"", "\"defined\"", "\"or\"", "a question mark (?)", "a colon (:)",                             \
        "an assignment operator (:=)", "a plus-assignment operator (+=)",                                     \
        "a append-assignment operator (.=)", "a minus-assignment operator (-=)",                              \
        "a multiply-assignment operator (*=)", "a divide-assignment operator (/=)", "\"if\"", "\"then\"",     \
        "\"elsif\"", "\"else\"", "\"end\""

// An entry's place is its token number, so the order here must follow the numbering. The shared
// part fills 0 to 62, and the rest goes on with "loop" at 63, "for" at 64, "in" at 65, "reverse"
// at 66 and the range at 67. An entry put in between shifts the name of every later token, and one
// left out leaves a null pointer at the end, which still compiles.
const char* const kScriptTokenNames[kTokenNameCount] = {
    VLT_SHARED_TOKEN_NAMES,
    "\"loop\"", "\"for\"", "\"in\"", "\"reverse\"", "a range (..)", "\"while\"", "\"break\"", "\"return\"",
    "a local identifier", "a global identifier", "an at-sign sign (@)", "DIGITS", "CHARS", "INTEGER",
    "EXPONENT", "IDENTPAT", "STRINGPAT", "ESCAPESEQ", "CSTRINGPAT", "an unexpanded macro", "a dollar sign ($)",
    "a comment", "WS", "a script local identifier", "\"foreach\"", "a comment",
};

// The checking pair numbers some tokens differently: "for" is 63 and "loop" 67 here, and the
// unexpanded macro is 73 instead of 82, which moves the at-sign and the entries up to CSTRINGPAT
// one place up. Numbers 68 to 72 and 83 to 88 mean the same in both tables, so using the wrong
// table shows only for some tokens.
const char* const kCheckScriptTokenNames[kTokenNameCount] = {
    VLT_SHARED_TOKEN_NAMES,
    "\"for\"", "\"in\"", "\"reverse\"", "a range (..)", "\"loop\"", "\"while\"", "\"break\"", "\"return\"",
    "an local identifier", "a global identifier", "an unexpanded macro", "an at-sign sign (@)", "DIGITS",
    "CHARS", "INTEGER", "EXPONENT", "IDENTPAT", "STRINGPAT", "ESCAPESEQ", "CSTRINGPAT", "a dollar sign ($)",
    "a comment", "WS", "a script local indentifier", "\"foreach\"", "a comment",
};

#undef VLT_SHARED_TOKEN_NAMES

// The table's length is part of the parameter's type, so an array of another size does not
// compile. A number outside it, such as -1, gives null, which the caller has to expect.
const char* tokenName(const char* const (&table)[kTokenNameCount], int n) {
    return n >= 0 && n < kTokenNameCount ? table[n] : nullptr;
}
