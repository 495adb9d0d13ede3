// The lexer of a language by its name.
#include "editor/LanguageLexers.h"

#include "editor/Qsci.h"

#include "editor/KestrelScriptLexer.h"

namespace editor {

namespace {

// A-Z folded only: a language's name never depends on the locale.
char16_t foldedAZ(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c; }

// Lengths are compared first, so the loop can index both strings with the same i. Nothing is
// trimmed: "sql" and "Sql" match "SQL", while "SQL " fails on its length of 4 against 3.
bool sameName(const QString& name, const char* known) {
    const QLatin1String other(known);
    if (name.size() != other.size()) {
        return false;
    }
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (foldedAZ(name.at(i).unicode()) != foldedAZ(static_cast<char16_t>(other.at(i).unicode()))) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Every match makes a new lexer and hands it the parent; with a null parent the caller has to
// delete it. A name that matches none of the comparisons, the empty one included, falls through to
// nullptr, so the result needs a check before use.
QsciLexer* createLexer(const QString& language, QObject* parent) {
    if (sameName(language, "KestrelScript")) {
        return new KestrelScriptLexer(parent);
    }
    if (sameName(language, "SQL")) {
        return new QsciLexerSQL(parent);
    }
    if (sameName(language, "Perl")) {
        return new QsciLexerPerl(parent);
    }
    if (sameName(language, "Python")) {
        return new QsciLexerPython(parent);
    }
    if (sameName(language, "JavaScript")) {
        return new QsciLexerJavaScript(parent);
    }
    if (sameName(language, "HTML")) {
        return new QsciLexerHTML(parent);
    }
    if (sameName(language, "XML")) {
        return new QsciLexerXML(parent);
    }
    return nullptr;
}

}  // namespace editor
