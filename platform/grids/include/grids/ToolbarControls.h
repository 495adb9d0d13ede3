// grids::ControlComboBox, ControlEdit, ControlCheckButton, ControlPopupButton: the controls that
// command bars place on toolbars beside plain buttons.
#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QWidgetAction>

class QMenu;

namespace grids {

// A drop-down list on a toolbar. The action keeps the entries and the selection, and every toolbar
// it is added to shows them. selectionChanged reports the user's pick only.
class ControlComboBox : public QWidgetAction {
    Q_OBJECT

public:
    explicit ControlComboBox(const QString& caption, QObject* parent = nullptr);

    void addString(const QString& text);
    void resetContent();
    QStringList strings() const { return m_strings; }
    // -1 for none.
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    QString text() const;
    void setDropDownWidth(int width) { m_width = width; }

Q_SIGNALS:
    void selectionChanged(int index);

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    void refreshWidgets();

    QStringList m_strings;
    int m_current = -1;
    int m_width = 120;
};

// An edit box on a toolbar with a hint shown while it is empty. textCommitted reports Enter.
class ControlEdit : public QWidgetAction {
    Q_OBJECT

public:
    explicit ControlEdit(const QString& caption, QObject* parent = nullptr);

    QString editText() const { return m_text; }
    void setEditText(const QString& text);
    QString editHint() const { return m_hint; }
    void setEditHint(const QString& hint);
    void setWidth(int width) { m_width = width; }

Q_SIGNALS:
    void textCommitted(const QString& text);

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    QString m_text;
    QString m_hint;
    int m_width = 120;
};

// A button that stays pressed while checked.
class ControlCheckButton : public QAction {
    Q_OBJECT

public:
    explicit ControlCheckButton(const QString& caption, QObject* parent = nullptr);
};

// A button that opens a menu: the whole button opens it, or, split, the arrow opens it and the
// button itself triggers the action.
class ControlPopupButton : public QWidgetAction {
    Q_OBJECT

public:
    ControlPopupButton(const QString& caption, bool split, QObject* parent = nullptr);
    ~ControlPopupButton() override;

    // The menu's entries belong to the caller; the menu to this control.
    QMenu* popupMenu() const { return m_menu; }
    bool isSplit() const { return m_split; }

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    QMenu* m_menu;
    bool m_split;
};

}  // namespace grids
