// CReportControl: the designer's report control: the kit's report with an italic variant of its
// text font and a key that copies the whole report as text.
#pragma once

#include <QtGui/QFont>

#include "grids/ReportControl.h"

// Ctrl+F12 copies the text dump of every row (expanded children included) to the clipboard,
// Ctrl+F11 the same after the header and widths lines; with Shift each line ends with CR LF.
class CReportControl : public grids::ReportControl {
    Q_OBJECT

public:
    explicit CReportControl(QWidget* parent = nullptr);

    QFont GetTextFont() const;
    // The text font in italics, made on first use and kept.
    QFont GetItalicFont();
    // The dump a key asks for, or a null text for any other key.
    QString DumpForKey(int key, Qt::KeyboardModifiers modifiers) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFont m_italic;
    bool m_italicMade = false;
};
