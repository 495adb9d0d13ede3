// The colouring of KestrelScript by the rules of the language's lexers.
#include "editor/KestrelScriptLexer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <QtCore/QRegularExpression>
#include <QtGui/QColor>
#include <QtGui/QFont>

#include "editor/Qsci.h"

#include "zqParser/ScriptLexicon.h"
#include "zqParser/ScriptTokenScan.h"

namespace editor {

namespace {

using scriptLexicon::TokenKind;

// A-Z lowered, as the language compares names.
QByteArray foldedName(const QByteArray& name) {
    QByteArray folded = name;
    for (char& c : folded) {
        c = static_cast<char>(scriptLexicon::lowered(static_cast<unsigned char>(c)));
    }
    return folded;
}

// FNV-1a over the bytes with A-Z lowered, so that a name of the text hashes as its folded form.
quint32 foldedHash(const char* name, qsizetype length) {
    quint32 hash = 2166136261U;
    for (qsizetype i = 0; i < length; ++i) {
        hash = (hash ^ static_cast<unsigned char>(scriptLexicon::lowered(static_cast<unsigned char>(name[i])))) * 16777619U;
    }
    return hash;
}

bool equalsFolded(const QByteArray& folded, const char* name, qsizetype length) {
    if (folded.size() != length) {
        return false;
    }
    const char* own = folded.constData();
    for (qsizetype i = 0; i < length; ++i) {
        if (own[i] != static_cast<char>(scriptLexicon::lowered(static_cast<unsigned char>(name[i])))) {
            return false;
        }
    }
    return true;
}

}  // namespace

KestrelScriptLexer::KestrelScriptLexer(QObject* parent) : QsciLexerCustom(parent) {
    for (const char16_t* keyword : scriptLexicon::kKeywords) {
        m_sets[0].insert(QString::fromUtf16(keyword).toUtf8());
    }
    rebuildNameStyles();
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
        m_sets[set].insert(foldedName(word.toUtf8()));
    }
    rebuildNameStyles();
}

void KestrelScriptLexer::rebuildNameStyles() {
    static constexpr int kSetStyles[] = {Keyword, Function, CalculableProperty};
    qsizetype names = 0;
    for (const QSet<QByteArray>& set : m_sets) {
        names += set.size();
    }
    std::size_t slots = 16;
    while (slots < static_cast<std::size_t>(names) * 2) {
        slots *= 2;
    }
    m_nameTable.assign(slots, NameSlot());
    std::fill(&m_firstBytes[0][0], &m_firstBytes[0][0] + kFilteredLengths * 4, quint64{0});
    // The last put wins: set 0 goes in last.
    for (int set = 2; set >= 0; --set) {
        for (const QByteArray& name : m_sets[set]) {
            if (name.isEmpty()) {
                continue;
            }
            putNameStyle(name, kSetStyles[set]);
            if (name.size() < kFilteredLengths) {
                const auto first = static_cast<unsigned char>(name[0]);
                m_firstBytes[name.size()][first >> 6] |= quint64{1} << (first & 63);
            }
        }
    }
}

void KestrelScriptLexer::putNameStyle(const QByteArray& folded, int style) {
    const quint32 hash = foldedHash(folded.constData(), folded.size());
    const std::size_t mask = m_nameTable.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        NameSlot& slot = m_nameTable[at];
        if (slot.name.isEmpty()) {
            slot = NameSlot{hash, style, folded};
            return;
        }
        if (slot.hash == hash && slot.name == folded) {
            slot.style = style;
            return;
        }
    }
}

// Most names of a text are variables: the filter answers them here, without hashing the name.
inline bool KestrelScriptLexer::mayBeInSets(const char* name, qsizetype length) const {
    if (length <= 0) {
        return false;
    }
    if (length >= kFilteredLengths) {
        return true;
    }
    const auto first = static_cast<unsigned char>(scriptLexicon::lowered(static_cast<unsigned char>(name[0])));
    return (m_firstBytes[length][first >> 6] >> (first & 63) & 1) != 0;
}

int KestrelScriptLexer::nameStyle(const char* name, qsizetype length) const {
    const quint32 hash = foldedHash(name, length);
    const std::size_t mask = m_nameTable.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const NameSlot& slot = m_nameTable[at];
        if (slot.name.isEmpty()) {
            return Variable;
        }
        if (slot.hash == hash && equalsFolded(slot.name, name, length)) {
            return slot.style;
        }
    }
}

QByteArray KestrelScriptLexer::styles(const QByteArray& text) const {
    // Every token writes its style, in order, so a short one may write a whole word: the next
    // token writes over what spilt into it, and the last spills into the padding cut off below.
    constexpr qsizetype kWord = 8;
    QByteArray result(text.size() + kWord, Qt::Uninitialized);
    // Once: each non-const access of the array would check that it is not shared.
    char* const out = result.data();
    scriptLexicon::TokenScan<unsigned char> scan(reinterpret_cast<const unsigned char*>(text.constData()),
                                                 static_cast<std::size_t>(text.size()));
    scan.run([&](TokenKind kind, std::size_t start, std::size_t end) {
        const auto from = static_cast<qsizetype>(start);
        const auto length = static_cast<qsizetype>(end - start);
        int style = Default;
        switch (kind) {
        case TokenKind::Space:
        case TokenKind::Refused: style = Default; break;
        case TokenKind::BlockComment: style = Comment; break;
        case TokenKind::LineComment: style = LineComment; break;
        case TokenKind::SingleQuoted: style = SingleQuotedString; break;
        case TokenKind::DoubleQuoted: style = DoubleQuotedString; break;
        case TokenKind::Number: style = Number; break;
        case TokenKind::GlobalName: style = GlobalVariable; break;
        case TokenKind::PercentName: style = Variable; break;
        case TokenKind::HashName: style = ScriptVariable; break;
        case TokenKind::Macro: style = Macro; break;
        case TokenKind::Name: {
            const char* name = text.constData() + from;
            style = mayBeInSets(name, length) ? nameStyle(name, length) : Variable;
            break;
        }
        case TokenKind::Operator: style = Operator; break;
        }
        // Most tokens are short (blanks are one token each): one store, without a branch on the length.
        if (length <= kWord) {
            const std::uint64_t word = 0x0101010101010101ULL * static_cast<unsigned char>(style);
            std::memcpy(out + from, &word, kWord);
        } else {
            std::memset(out + from, style, static_cast<std::size_t>(length));
        }
    });
    result.resize(text.size());
    return result;
}

// Styling starts at the start of a line that begins outside any token: the line break before it
// carries the default style unless a token takes it in (a comment, a string or a quoted name). It
// runs to the end of the text, past where it was asked to end, so that a token running on is whole;
// the control asks again after each edit from the line edited.
void KestrelScriptLexer::styleText(int start, int) {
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
    // Read where the control keeps it, not copied: nothing changes the text while it is styled.
    const auto* range = reinterpret_cast<const char*>(
        view->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(begin), static_cast<long>(length - begin)));
    if (range == nullptr) {
        return;
    }
    const QByteArray result = styles(QByteArray::fromRawData(range, length - begin));
    // The styles go in with one message: the control tells a change of style for each message, and
    // a run at a time made a restyle of a large text many times slower than setting its text.
    startStyling(begin);
    view->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<unsigned long>(result.size()), result.constData());
}

}  // namespace editor
