// appframe::qtNameFilters: "|" filters into Qt's name filters, in one place for every file dialog.
#include "appframe/FileDialogFilter.h"

namespace appframe {

// Parts are read in pairs, a description and its ";" patterns: "Images|*.png;*.jpg" becomes
// "Images (*.png *.jpg)". A last part without a partner is ignored, and a pair with either half
// empty is skipped.
QStringList qtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        if (description.isEmpty() || patterns.isEmpty()) {
            continue;
        }
        // Patterns already named in closing brackets are cut off, or they would show twice:
        // "Images (*.png)" goes on as "Images".
        if (description.endsWith(u')')) {
            const qsizetype open = description.lastIndexOf(u'(');
            if (open >= 0) {
                description = description.left(open).trimmed();
            }
        }
        QStringList trimmed;
        for (const QString& pattern : patterns) {
            trimmed.append(pattern.trimmed());
        }
        filters.append(description + QStringLiteral(" (") + trimmed.join(u' ') + u')');
    }
    return filters;
}

}  // namespace appframe
