// appframe::qtNameFilters: the "|" form of file-dialog filters turned into Qt's name filters.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace appframe {

// The program's filters are written as "description|patterns|description|patterns|...", patterns
// separated by ";", the list ending in "||", in "|" and the end of the text, or the end of the
// text. Each pair becomes one Qt name filter "description (pattern pattern)": a pattern list the
// description already shows in brackets at its end is replaced by the Qt form. A description
// without patterns is dropped.
QStringList qtNameFilters(const QString& filter);

}  // namespace appframe
