// The lexer of a language, chosen by its name.
#pragma once

#include <QtCore/QString>

class QObject;
class QsciLexer;

namespace editor {

// A new lexer for "KestrelScript" (our own), "SQL", "Perl", "Python", "JavaScript", "HTML" or "XML"
// (QScintilla's), the name compared with A-Z folded; null for any other name.
QsciLexer* createLexer(const QString& language, QObject* parent);

}  // namespace editor
