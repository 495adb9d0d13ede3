// CScrollEdit: the bars switched by the text's measure.
#include "dialogs/ui/ScrollEdit.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QScrollBar>

#include "dialogs/model/ScrollBarNeed.h"
#include "kestrelCore/CatchProtocol.h"

// Shows each scroll bar of an unwrapped text edit only while the text needs it. Text changes,
// SetText and resizes all lead to CheckScrolling, which measures the text in the current font
// against the viewport and hands one decision per bar to the two Show methods. Those keep the
// shown state in fields and touch the Qt policy just on a change.
CScrollEdit::CScrollEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // As in any dialog's multi-line edit, Tab goes on to the next control rather than into the text.
    setTabChangesFocus(true);
    // Both policies must agree with the fields' initial true; otherwise a first
    // ShowHorzScrollBar(true) would see no change and leave the bar hidden.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        kestrel::guardedCatch(u"CScrollEdit", u"CheckScrolling", [&] { CheckScrolling(toPlainText()); });
    });
}

void CScrollEdit::SetText(const QString& text) {
    setPlainText(text);
    CheckScrolling(text);
}

void CScrollEdit::ShowHorzScrollBar(bool show) {
    if (show != m_horizontal) {
        setHorizontalScrollBarPolicy(show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    }
    m_horizontal = show;
}

void CScrollEdit::ShowVertScrollBar(bool show) {
    if (show != m_vertical) {
        setVerticalScrollBarPolicy(show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    }
    m_vertical = show;
}

void CScrollEdit::CheckScrolling(const QString& text) {
    kestrel::guarded(u"CScrollEdit", u"CheckScrolling", [&] {
        const QFontMetrics metrics(font());
        // The view borrows the string's buffer without copying it, so the text has to outlive the
        // measuring below.
        const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
        const scrolledit::ScrollBars bars = scrolledit::ScrollBarsFor(
            units,
            [&metrics](std::u16string_view line) {
                return metrics.horizontalAdvance(QString::fromUtf16(line.data(), static_cast<qsizetype>(line.size())));
            },
            metrics.height(), viewport()->width(), viewport()->height());
        ShowHorzScrollBar(bars.horizontal);
        ShowVertScrollBar(bars.vertical);
    });
}

void CScrollEdit::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    kestrel::guardedCatch(u"CScrollEdit", u"CheckScrolling", [&] { CheckScrolling(toPlainText()); });
}
