// grids::PropertyGridDatePopup: a month calendar that drops down below a date row.
#pragma once

#include <QtCore/QDate>
#include <QtCore/QRect>
#include <QtWidgets/QCalendarWidget>

namespace grids {

// A calendar shown as a popup window. Choosing a day (a click, or Enter on the current day)
// reports it with chosen and closes the popup; Escape, or the popup going away otherwise, closes it
// without a choice (dismissed). The popup deletes itself once closed. Used on the UI thread only.
class PropertyGridDatePopup : public QCalendarWidget {
    Q_OBJECT

public:
    explicit PropertyGridDatePopup(QWidget* owner);
    ~PropertyGridDatePopup() override;

    // Where a popup of the size goes for a row (global rectangle) inside the work area: right-aligned
    // with the row and directly below it; when it would pass the work area's bottom while its top
    // lies below the middle of the work area, ending 1 pixel above the row instead; then shifted
    // left or right into the work area.
    static QRect placeBelowRow(const QRect& row, const QSize& size, const QRect& workArea);

    // Selects the date (an invalid one keeps the calendar's own selection), places the popup for
    // the row and shows it with the focus.
    void popUp(const QDate& date, const QRect& row, const QRect& workArea);

Q_SIGNALS:
    void chosen(QDate date);
    void dismissed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void choose(QDate date);

    bool m_done = false;
};

}  // namespace grids
