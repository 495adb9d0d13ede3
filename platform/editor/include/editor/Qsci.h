// QScintilla's headers, included through here only: they spell Qt's keyword macros (signals, slots),
// which the suite's builds switch off (QT_NO_KEYWORDS), so the words stand for the macros while
// QScintilla's headers are read.
#pragma once

#if defined(signals) || defined(slots)
#error "Qt's keyword macros are on: QScintilla's headers need no help"
#endif

#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qscilexercustom.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerperl.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots
