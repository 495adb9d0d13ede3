// The colouring of KestrelScript by the rules of the language's lexers.
#include "editor/KestrelScriptLexer.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QColor>
#include <QtGui/QFont>

#include "editor/Qsci.h"

#include "zqParser/ScriptLexicon.h"

namespace editor {

namespace {

using scriptLexicon::inClass;
using scriptLexicon::isDigit;
using scriptLexicon::isLineBreak;
using scriptLexicon::isNameChar;
using scriptLexicon::isNameStart;
using scriptLexicon::isSigilFollower;
using scriptLexicon::kBlockCommentBody;
using scriptLexicon::kDoubleQuotedBody;
using scriptLexicon::kSingleQuotedBody;
using scriptLexicon::lowered;

// A walk over UTF-8 bytes that marks each byte with the style of its token. Characters are read as
// the language's lexers read them: A-Z lowered; every byte above 0x7F counts as a letter and as a
// body character of strings and comments, as its character does.
class TokenWalk {
public:
    TokenWalk(const QByteArray& text, QByteArray& styles) : m_text(text), m_styles(styles) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    // The character n ahead, lowered; -1 past the end.
    int la(int n = 1) const {
        const qsizetype at = m_pos + n - 1;
        return at < m_text.size() ? lowered(static_cast<unsigned char>(m_text.at(at))) : -1;
    }
    qsizetype position() const { return m_pos; }
    void take(int style, int count = 1) {
        for (int i = 0; i < count && !atEnd(); ++i) {
            m_styles[m_pos++] = static_cast<char>(style);
        }
    }
    // Restyles the bytes from start up to the current position.
    void restyle(qsizetype start, int style) {
        for (qsizetype i = start; i < m_pos; ++i) {
            m_styles[i] = static_cast<char>(style);
        }
    }
    QByteArray textFrom(qsizetype start) const { return m_text.mid(start, m_pos - start); }

private:
    const QByteArray& m_text;
    QByteArray& m_styles;
    qsizetype m_pos = 0;
};

void takeLineBreak(TokenWalk& walk, int style) {
    if (walk.la() == '\r' && walk.la(2) == '\n') {
        walk.take(style);
    }
    walk.take(style);
}

// Up to the first "*/" or the first character outside the comment's class.
void blockComment(TokenWalk& walk) {
    walk.take(KestrelScriptLexer::Comment, 2);
    for (int c = walk.la(); c >= 0; c = walk.la()) {
        if (c == '*' && walk.la(2) == '/') {
            walk.take(KestrelScriptLexer::Comment, 2);
            return;
        }
        if (!(isLineBreak(c) || c == '*' || inClass(c, kBlockCommentBody))) {
            return;
        }
        walk.take(KestrelScriptLexer::Comment);
    }
}

// Up to and with the next line break.
void lineComment(TokenWalk& walk) {
    for (int c = walk.la(); c >= 0; c = walk.la()) {
        if (isLineBreak(c)) {
            takeLineBreak(walk, KestrelScriptLexer::LineComment);
            return;
        }
        walk.take(KestrelScriptLexer::LineComment);
    }
}

// A doubled quote stands for one; the text runs to the end when it is not closed.
void singleQuoted(TokenWalk& walk, int style) {
    walk.take(style);
    for (int c = walk.la(); c >= 0; c = walk.la()) {
        if (c == '\'' && walk.la(2) == '\'') {
            walk.take(style, 2);
        } else if (c == '\'') {
            walk.take(style);
            return;
        } else if (inClass(c, kSingleQuotedBody)) {
            walk.take(style);
        } else {
            return;
        }
    }
}

// A backslash takes the character after it.
void doubleQuoted(TokenWalk& walk) {
    const int style = KestrelScriptLexer::DoubleQuotedString;
    walk.take(style);
    for (int c = walk.la(); c >= 0; c = walk.la()) {
        if (c == '"') {
            walk.take(style);
            return;
        }
        if (c == '\\') {
            walk.take(style, 2);
        } else if (inClass(c, kDoubleQuotedBody)) {
            walk.take(style);
        } else {
            return;
        }
    }
}

void digits(TokenWalk& walk) {
    while (isDigit(walk.la())) {
        walk.take(KestrelScriptLexer::Number);
    }
}

void exponent(TokenWalk& walk) {
    walk.take(KestrelScriptLexer::Number);
    if (walk.la() == '+' || walk.la() == '-') {
        walk.take(KestrelScriptLexer::Number);
    }
    digits(walk);
}

// Digits, then a "." with any digits, then an exponent; or "." and digits.
void number(TokenWalk& walk) {
    if (walk.la() == '.') {
        walk.take(KestrelScriptLexer::Number);
        digits(walk);
    } else {
        digits(walk);
        if (walk.la() == '.') {
            walk.take(KestrelScriptLexer::Number);
            digits(walk);
        }
    }
    if (walk.la() == 'e') {
        exponent(walk);
    }
}

void nameRest(TokenWalk& walk, int style, bool allowSpaces) {
    for (int c = walk.la(); isNameChar(c) || (allowSpaces && c == ' '); c = walk.la()) {
        walk.take(style);
    }
}

// A sigil and a name or a single-quoted text; a global name may begin with "::".
void variable(TokenWalk& walk, int style) {
    walk.take(style);
    if (walk.la() == '\'') {
        singleQuoted(walk, style);
        return;
    }
    walk.take(style, walk.la() == ':' ? 2 : 1);
    nameRest(walk, style, false);
}

// "$(" and a name that may hold spaces, or "$(!" and its wider set, then ")".
void macro(TokenWalk& walk) {
    const int style = KestrelScriptLexer::Macro;
    walk.take(style, 2);
    if (walk.la() == '!') {
        for (int c = walk.la(); c == ' ' || c == '!' || c == '-' || c == '{' || c == '}' || isNameChar(c);
             c = walk.la()) {
            walk.take(style);
        }
    } else {
        nameRest(walk, style, true);
    }
    if (walk.la() == ')') {
        walk.take(style);
    }
}

bool isTwoCharacterOperator(int c, int next) {
    static constexpr char kPairs[][3] = {"..", "++", "--", ":=", "+=", ".=", "-=", "*=", "/=", "!=", "<=", ">=", "=="};
    for (const auto& pair : kPairs) {
        if (c == pair[0] && next == pair[1]) {
            return true;
        }
    }
    return false;
}

bool isOperatorCharacter(int c) {
    switch (c) {
    case '(': case ')': case ',': case ';': case '?': case '[': case ']': case '.': case '+': case '-':
    case '*': case '/': case '$': case '%': case '@': case ':': case '=': case '<': case '>':
        return true;
    default:
        return false;
    }
}

}  // namespace

KestrelScriptLexer::KestrelScriptLexer(QObject* parent) : QsciLexerCustom(parent) {
    for (const char16_t* keyword : scriptLexicon::kKeywords) {
        m_sets[0].insert(QString::fromUtf16(keyword).toUtf8());
    }
}

const char* KestrelScriptLexer::language() const { return "KestrelScript"; }

QString KestrelScriptLexer::description(int style) const {
    switch (style) {
    case Default: return QStringLiteral("Default");
    case Comment: return QStringLiteral("Comment");
    case GlobalVariable: return QStringLiteral("Global Variables");
    case Variable: return QStringLiteral("Variables");
    case Keyword: return QStringLiteral("Keywords");
    case Function: return QStringLiteral("Functions");
    case CalculableProperty: return QStringLiteral("Calculable Properties");
    case SingleQuotedString: return QStringLiteral("Single Quote Strings");
    case Number: return QStringLiteral("Numbers");
    case DoubleQuotedString: return QStringLiteral("Double Quote Strings");
    case ScriptVariable: return QStringLiteral("Local Script Variables");
    case LineComment: return QStringLiteral("Comment");
    case Operator: return QStringLiteral("Operators");
    case Macro: return QStringLiteral("Macros");
    default: return QString();
    }
}

QColor KestrelScriptLexer::defaultColor(int style) const {
    switch (style) {
    case Keyword:
    case Function: return QColor(0, 0, 192);
    case CalculableProperty: return QColor(128, 0, 0);
    case Comment:
    case LineComment: return QColor(130, 130, 130);
    case SingleQuotedString:
    case DoubleQuotedString: return QColor(192, 0, 0);
    case GlobalVariable: return QColor(64, 128, 64);
    case ScriptVariable: return QColor(192, 128, 32);
    case Number: return QColor(255, 128, 0);
    default: return QColor(0, 0, 0);
    }
}

QFont KestrelScriptLexer::defaultFont(int) const {
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::Monospace);
    return font;
}

void KestrelScriptLexer::setKeywords(int set, const QString& words) {
    if (set < 0 || set > 2) {
        return;
    }
    m_sets[set].clear();
    for (const QString& word : words.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        QByteArray folded = word.toUtf8();
        for (char& c : folded) {
            c = static_cast<char>(lowered(static_cast<unsigned char>(c)));
        }
        m_sets[set].insert(folded);
    }
}

int KestrelScriptLexer::nameStyle(const QByteArray& name) const {
    QByteArray folded = name;
    for (char& c : folded) {
        c = static_cast<char>(lowered(static_cast<unsigned char>(c)));
    }
    static constexpr int kSetStyles[] = {Keyword, Function, CalculableProperty};
    for (int set = 0; set < 3; ++set) {
        if (m_sets[set].contains(folded)) {
            return kSetStyles[set];
        }
    }
    return Variable;
}

// The order in which the rules are tried is the lexers' own.
QByteArray KestrelScriptLexer::styles(const QByteArray& text) const {
    QByteArray result(text.size(), static_cast<char>(Default));
    TokenWalk walk(text, result);
    while (!walk.atEnd()) {
        const int c = walk.la();
        const int next = walk.la(2);
        if (c == ' ' || c == '\t' || c == '\f' || isLineBreak(c)) {
            walk.take(Default);
        } else if (c == '"') {
            doubleQuoted(walk);
        } else if (c == '\'') {
            singleQuoted(walk, SingleQuotedString);
        } else if (isDigit(c) || (c == '.' && isDigit(next))) {
            number(walk);
        } else if (c == '!' && next == '=' && walk.la(3) == '=') {
            walk.take(Operator, 3);
        } else if (c == '@' && (isSigilFollower(next) || (next == ':' && walk.la(3) == ':'))) {
            variable(walk, GlobalVariable);
        } else if (c == '%' && isSigilFollower(next)) {
            variable(walk, Variable);
        } else if (c == '#' && isSigilFollower(next)) {
            variable(walk, ScriptVariable);
        } else if (c == '$' && next == '(') {
            macro(walk);
        } else if (c == '/' && next == '*') {
            blockComment(walk);
        } else if (c == '/' && next == '/') {
            lineComment(walk);
        } else if (isTwoCharacterOperator(c, next)) {
            walk.take(Operator, 2);
        } else if (isNameStart(c)) {
            const qsizetype start = walk.position();
            nameRest(walk, Variable, false);
            walk.restyle(start, nameStyle(walk.textFrom(start)));
        } else {
            // An operator, or a character the language's lexers refuse.
            walk.take(isOperatorCharacter(c) ? Operator : Default);
        }
    }
    return result;
}

// Styling starts at the start of a line that begins outside any token: the line break before it
// carries the default style unless a comment, string or quoted name runs through it.
void KestrelScriptLexer::styleText(int start, int end) {
    QsciScintilla* view = editor();
    if (view == nullptr) {
        return;
    }
    int line = static_cast<int>(view->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
    int begin = static_cast<int>(view->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
    while (begin > 0 && view->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, begin - 1) != Default) {
        --line;
        begin = static_cast<int>(view->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
    }
    const int length = static_cast<int>(view->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    QByteArray text = view->bytes(begin, length);
    text.truncate(length - begin);
    const QByteArray result = styles(text);
    // Whatever follows end is styled too, so that a token running past it is whole; Scintilla asks
    // again for what it needs after an edit.
    (void)end;
    startStyling(begin);
    qsizetype i = 0;
    while (i < result.size()) {
        qsizetype j = i;
        while (j < result.size() && result.at(j) == result.at(i)) {
            ++j;
        }
        setStyling(static_cast<int>(j - i), result.at(i));
        i = j;
    }
}

}  // namespace editor
