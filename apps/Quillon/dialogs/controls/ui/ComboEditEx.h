// CComboEditEx: a drop-down list whose items carry colours, its edit part showing the chosen item
// in them.
#pragma once

#include <vector>

#include <QtGui/QColor>
#include <QtWidgets/QComboBox>

#include "kestrel/BaseString.h"

class CComboInnerEdit;

// One item: its shown text, a second text its owner keeps with it, and the indexes of its colours
// in the combo's tables.
struct ComboEditExItem {
    kestrel::WideString text;
    kestrel::WideString text2;
    int textColour = 0;
    int backColour = 0;
};

// Told when the user chooses an item of a list of more than one.
class iComboEditExOwner {
public:
    virtual void OnComboSelChange(int index, const kestrel::WideString& text) = 0;

protected:
    ~iComboEditExOwner() = default;
};

// The combo keeps a copy of every item it shows. An item's colour index outside its table shows
// the system colour. Failures pass on with the class and the operation added. UI thread.
class CComboEditEx : public QComboBox {
    Q_OBJECT

public:
    explicit CComboEditEx(iComboEditExOwner* owner, QWidget* parent = nullptr);

    // Before the items are set: the read-only switch of the edit part and the colour tables; the
    // parent's font.
    void Init(bool readOnly, std::vector<QColor> textColours = {}, std::vector<QColor> backColours = {});
    // Replaces the items; the first is selected.
    void SetItemList(const std::vector<ComboEditExItem>& items);
    // Answers the selection made.
    int SetCurSel(int index);
    // The selected index (-1: none); the item is copied out only when the list holds more than one.
    int GetSelectedItem(ComboEditExItem& item) const;
    // The user chose an item (connected to the combo's activation).
    void OnSelChange();
    // The edit part in the selected item's colours; nothing while both tables are empty.
    virtual void UpdateSelDisplay();
    void DeleteAll();

    CComboInnerEdit* GetInnerEdit() const { return m_edit; }
    bool IsReadOnly() const { return m_readOnly; }

private:
    const ComboEditExItem& ItemAt(int index) const;

    iComboEditExOwner* m_owner;
    bool m_readOnly = true;
    std::vector<QColor> m_textColours;
    std::vector<QColor> m_backColours;
    CComboInnerEdit* m_edit = nullptr;  // owned by the combo once attached
    std::vector<ComboEditExItem> m_items;
};
