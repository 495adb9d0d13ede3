// CCheckComboBox: a drop-down list whose entries carry check boxes; the closed control shows the checked entries joined by ";".
#pragma once

#include <QtWidgets/QComboBox>

#include "dialogs/controls/model/CheckComboText.h"

// The list stays open while the user checks entries: a click toggles the entry under it, Space the
// current one, and closing the list never changes the combo box's own selection. Each change by the
// user is announced with selectionChanged (the parent's CBN_SELCHANGE).
class CCheckComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit CCheckComboBox(QWidget* parent = nullptr);

    int AddString(const QString& text);
    void ResetContent();
    // -1 for an index out of range.
    int SetCheck(int index, bool checked);
    bool GetCheck(int index) const { return m_text.GetCheck(index); }
    void CheckAll(bool checked);
    void SetExcludedIndex(int index);
    int GetExcludedIndex() const { return m_text.excludedIndex; }
    // The window text: the joined text of the checked entries.
    QString GetWindowText();
    int GetWindowText(char16_t* buffer, int size) { return m_text.GetText(buffer, size); }

Q_SIGNALS:
    void selectionChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void toggleByUser(int index);
    void showCheck(int index);

    CheckComboText m_text;
};
