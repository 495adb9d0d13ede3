// xxComboBox: a drop-down combo box of texts entered before; Delete on the open list removes an entry
// for good, and hovering over the list copies the entry into the edit field.
#pragma once

#include <QtWidgets/QComboBox>

#include "kestrel/BaseString.h"

// The owner's say in a deletion: with a callback the history is the owner's to rewrite.
class xxComboBoxCallback {
public:
    virtual ~xxComboBoxCallback() = default;
    virtual void OnDeleteItem(const kestrel::WideString& text) = 0;
};

// The owner fills the list and sets the history's key (below the current user's root) and value
// name; without a callback a deletion rewrites that value as the list of the remaining entries.
// A key that cannot be opened leaves the stored history as it was.
class xxComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit xxComboBox(QWidget* parent = nullptr, xxComboBoxCallback* callback = nullptr);
    ~xxComboBox() override;

    kestrel::WideString registryKey;
    kestrel::WideString registryValue;

    // The entry of the open list's current row goes; false when none is current.
    bool DeleteCurrentEntry();
    // The index of the entry equal to the text ignoring case, -1 when none.
    int FindStringExact(const QString& text) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rewriteHistory();

    xxComboBoxCallback* m_callback;
    bool m_popupOpen = false;


public:
    void showPopup() override;
    void hidePopup() override;
    bool IsDroppedDown() const { return m_popupOpen; }

Q_SIGNALS:
    // The list is about to drop down: the owner's drop-down notification.
    void droppedDown();
    // The open list has closed: the owner's close-up notification.
    void closedUp();
};
