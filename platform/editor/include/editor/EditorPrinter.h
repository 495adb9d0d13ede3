// Printing of an editor view's text, each page under a header line with a title and the print time
// and over a footer line with the page number.
#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include "editor/Qsci.h"

namespace editor {

class EditorView;

// A printer whose pages carry "<title> - Printed on <time>" at the top and "Page <n>" at the bottom,
// each over or under a rule across the page. The page is the whole sheet; the text keeps the page
// margins (0.72 inch on every side unless set otherwise) and keeps clear of the header and footer.
// The print job's document name is the title.
class EditorPrinter : public QsciPrinter {
public:
    explicit EditorPrinter(QPrinter::PrinterMode mode = QPrinter::HighResolution);

    void setTitle(const QString& title);
    QString title() const { return m_title; }
    // The time printed in the header; the moment printView starts when not set.
    void setPrintTime(const QDateTime& time) { m_time = time; }
    // Thousandths of an inch.
    void setMargins(int left, int top, int right, int bottom);

    QString headerText() const;
    static QString footerText(int page);

    // Prints the view's text, or the lines of its selection when selectionOnly and something is
    // selected. Answers false when the printer could not print.
    bool printView(EditorView& view, bool selectionOnly = false);

    void formatPage(QPainter& painter, bool drawing, QRect& area, int pageNumber) override;

private:
    QString m_title;
    QDateTime m_time;
    int m_margins[4] = {720, 720, 720, 720};
};

}  // namespace editor
