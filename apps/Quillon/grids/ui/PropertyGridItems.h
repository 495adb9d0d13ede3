// The rows of the designer's property grids: CPropertyGridItem, CPropertyGridDateItem,
// CPropertyGridF4Item and CPropertyGridItemWithData.
#pragma once

#include <QtCore/QDate>
#include <QtCore/QRect>
#include <QtCore/QStringList>

#include "grids/model/GridDates.h"
#include "grids/PropertyGridItem.h"

class CPropertyGridBase;

// The common row: the value drawn after a colour swatch (flag 8), help on selection, and the
// click rules: a press on the button of a drop-down row only presses it and the release opens the
// list, as a click on the value of a drop-down row without edit box does; a press on the value of
// a "..." row without edit box opens its dialog (notification 5).
class CPropertyGridItem : public grids::PropertyGridItem {
public:
    explicit CPropertyGridItem(const QString& caption, const QString& value = QString());

    // The rectangle of the row's button in the view's viewport: the right end of the value cell
    // for a row with flag 2 or 4, else empty.
    static QRect GetButtonRect(grids::PropertyGridItem* item);
    // The grid that shows the row, when it is a designer grid.
    CPropertyGridBase* Grid() const;

    bool drawValue(QPainter& painter, const QRect& cellRect) const override;
    void onSelect() override;
    // A drop-down row's list is filled from its parameter's legal values before it opens.
    void onInplaceButtonDown() override;
    bool onLeftButtonDown(const QPoint& position) override;
    bool onLeftButtonUp(const QPoint& position) override;

private:
    bool m_buttonPressed = false;
};

// A date with a drop-down month calendar. The value is the invariant text ("MM/dd/yyyy"), the row
// shows the user's long date.
class CPropertyGridDateItem : public CPropertyGridItem {
public:
    CPropertyGridDateItem(const QString& caption, double date);
    CPropertyGridDateItem(const QString& caption, const QString& text);

    virtual void SetDateValue(double date, CGridDate::Status status = CGridDate::Valid);
    // False unless the date is valid.
    virtual bool GetSystemTimeValue(QDate& day) const;
    virtual double GetDateValue() const { return m_date; }
    CGridDate::Status GetStatus() const { return m_status; }
    // The invariant date text as the user's long date (the current default locale); empty for an
    // empty or unparsable text.
    static QString FormatLongDate(const QString& text);

    void setValue(const QString& value) override;
    QString viewValue() const override;
    void onInplaceButtonDown() override;

private:
    double m_date = 0.0;
    CGridDate::Status m_status = CGridDate::Null;
};

// A text row whose word before the caret can be completed from a list of names (F4, F9).
class CPropertyGridF4Item : public CPropertyGridItem {
public:
    explicit CPropertyGridF4Item(const QString& caption, const QString& value = QString());

    // A completed name reaches the parameter as a typed change does: the stored value goes back to
    // the text before the completion, so that leaving the edit raises one value change.
    bool onValidateEdit(const QString& text) override;

    unsigned savedFlags = 0;
    bool replacementPending = false;
    QString previousValue;
    int selectionStart = -1;
    int selectionEnd = -1;
};

// A drop-down row that shows one text (a constraint) and stores another (the data text of the same
// index).
class CPropertyGridItemWithData : public CPropertyGridItem {
public:
    explicit CPropertyGridItemWithData(const QString& caption, const QString& value = QString());

    void addData(const QString& data) { m_data.append(data); }
    const QStringList& data() const { return m_data; }

    // A text that is not one of the entries is dropped; an entry stores its data text.
    void onValueChanged(const QString& value) override;
    // The entry whose data text is stored, or "<stylesheet missing>".
    QString viewValue() const override;
    bool onValidateEdit(const QString& text) override;

private:
    QStringList m_data;
};
