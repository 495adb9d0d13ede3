// The argument of a call tip being typed.
#include "editor/CallTipArgument.h"

namespace editor {

namespace {

// The commas after the last "(" that lie outside quoted parts, or -1 without a "(".
int argumentIndex(const QString& line) {
    const qsizetype open = line.lastIndexOf(u'(');
    if (open < 0) {
        return -1;
    }
    int commas = 0;
    // A null quote means the scan is outside quotes. Inside a quoted part the other kind of quote
    // and all commas are passed over, so for `f("a,'b", ` only the comma after the closing quote
    // counts and the result is 1.
    QChar quote;
    for (qsizetype i = open + 1; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
            }
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u',') {
            ++commas;
        }
    }
    return commas;
}

// A search that found nothing arrives here as -1, for start or for end, and gives the default (-1,
// -1), which clears the highlight.
CallTipRange rangeIfNotEmpty(qsizetype start, qsizetype end) {
    if (start >= 0 && start < end) {
        return {static_cast<int>(start), static_cast<int>(end)};
    }
    return {};
}

}  // namespace

std::optional<CallTipRange> callTipArgumentRange(const QString& lineBeforeCaret, const QString& tip) {
    const int argument = argumentIndex(lineBeforeCaret);
    if (argument < 0) {
        return std::nullopt;
    }
    qsizetype start = tip.indexOf(u'(');
    if (start >= 0) {
        // With the tip "f(a, b)" and argument 1, start moves from the "(" at 1 to the comma at 3.
        // No comma follows, so end is the ")" at 6 and the range 3 .. 6 covers ", b".
        for (int n = 0; n < argument; ++n) {
            const qsizetype comma = tip.indexOf(u',', start + 1);
            if (comma < 0) {
                break;
            }
            start = comma;
        }
        qsizetype end = tip.indexOf(u',', start + 1);
        if (end < 0) {
            end = tip.indexOf(u')');
        }
        return rangeIfNotEmpty(start, end);
    }
    if (tip.contains(u'[')) {
        return rangeIfNotEmpty(tip.lastIndexOf(u'['), tip.lastIndexOf(u')'));
    }
    return CallTipRange{};
}

}  // namespace editor
