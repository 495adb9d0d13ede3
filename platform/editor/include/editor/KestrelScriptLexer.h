// The colouring of KestrelScript: a lexer of our own that splits the text as the language's own
// lexers do and gives each token its style.
#pragma once

#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QSet>
#include <QtCore/QString>

#include "editor/Qsci.h"

namespace editor {

// The text is split by the scan of the language's lexicon (zqParser/ScriptTokenScan.h), which
// splits it as the language's lexers do. Unlike them it never stops: a character they refuse is left
// in the default style and the next token starts after it; a string or comment that is not closed
// runs on as far as the lexers would have read it. Names are looked up, A-Z folded, in keyword set
// 0 (keywords; at first the language's own), then set 1 (function names) and set 2 (calculable
// properties); a name in none of them is a variable, as the parser reads it.
class KestrelScriptLexer : public QsciLexerCustom {
public:
    enum Style {
        Default = 0,
        Comment = 1,             // "/* ... */"
        GlobalVariable = 2,      // "@name", "@'name'", "@::name"
        Variable = 3,            // a plain name, "%name"
        Keyword = 4,             // set 0
        Function = 5,            // set 1
        CalculableProperty = 6,  // set 2
        SingleQuotedString = 7,
        Number = 8,
        DoubleQuotedString = 9,
        ScriptVariable = 10,  // "#name"
        LineComment = 11,     // "// ..." with its line break
        Operator = 12,
        Macro = 13,  // "$(name)"
    };

    explicit KestrelScriptLexer(QObject* parent = nullptr);

    const char* language() const override;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
    void styleText(int start, int end) override;

    // Words separated by white space; sets 0, 1 and 2 (others are ignored).
    void setKeywords(int set, const QString& words);

    // The styles of a UTF-8 text from its start, one per byte, for a text that begins outside any
    // token (what styleText applies from a line start).
    QByteArray styles(const QByteArray& text) const;

private:
    bool mayBeInSets(const char* name, qsizetype length) const;
    // The style of a name that passed the filter.
    int nameStyle(const char* name, qsizetype length) const;
    // Each folded name of the sets with the style of the first set that holds it.
    void rebuildNameStyles();
    void putNameStyle(const QByteArray& folded, int style);

    // A slot of the name table: a folded name of the sets, its hash and its style.
    struct NameSlot {
        quint32 hash = 0;
        int style = 0;
        QByteArray name;  // empty: a free slot
    };

    QSet<QByteArray> m_sets[3];
    // Open addressing, a power of two at least twice the names: a restyle looks up every name of
    // the text that passes the filter below, and compares the text's bytes folded in place, so a
    // look-up makes no key and hashes the name once.
    std::vector<NameSlot> m_nameTable;
    // For each length below 64, a bit for each folded first byte that a name of the sets of that
    // length has: most names of a text are variables, which this answers without a look-up.
    static constexpr qsizetype kFilteredLengths = 64;
    quint64 m_firstBytes[kFilteredLengths][4] = {};
};

}  // namespace editor
