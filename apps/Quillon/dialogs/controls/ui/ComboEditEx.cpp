// CComboEditEx: the coloured item list.
#include "dialogs/controls/ui/ComboEditEx.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

#include "dialogs/controls/ui/ComboInnerEdit.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kClass = u"CComboEditEx";

QColor colourOr(const std::vector<QColor>& table, int index, QPalette::ColorRole system) {
    if (index >= 0 && static_cast<std::size_t>(index) < table.size()) {
        return table[static_cast<std::size_t>(index)];
    }
    return QGuiApplication::palette().color(system);
}

}  // namespace

CComboEditEx::CComboEditEx(iComboEditExOwner* owner, QWidget* parent) : QComboBox(parent), m_owner(owner) {
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, [this] {
        kestrel::guardedCatch(kClass, u"OnSelChange", [this] { OnSelChange(); });
    });
}

void CComboEditEx::Init(bool readOnly, std::vector<QColor> textColours, std::vector<QColor> backColours) {
    kestrel::guarded(kClass, u"Init", [&] {
        m_readOnly = readOnly;
        m_textColours = std::move(textColours);
        m_backColours = std::move(backColours);
        if (parentWidget() != nullptr) {
            setFont(parentWidget()->font());
        }
        if (m_edit == nullptr) {
            setEditable(true);
            m_edit = new CComboInnerEdit(this);
            setLineEdit(m_edit);
            setInsertPolicy(QComboBox::NoInsert);
            setCompleter(nullptr);
        }
        m_edit->setReadOnly(m_readOnly);
    });
}

void CComboEditEx::SetItemList(const std::vector<ComboEditExItem>& items) {
    kestrel::guarded(kClass, u"SetItemList", [&] {
        DeleteAll();
        if (items.empty()) {
            return;
        }
        m_items = items;
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            addItem(appframe::toQString(m_items[i].text), static_cast<int>(i));
        }
        setCurrentIndex(0);
        UpdateSelDisplay();
    });
}

int CComboEditEx::SetCurSel(int index) {
    setCurrentIndex(index);
    UpdateSelDisplay();
    return currentIndex();
}

int CComboEditEx::GetSelectedItem(ComboEditExItem& item) const {
    return kestrel::guarded(kClass, u"GetSelectedItem", [&] {
        const int selected = currentIndex();
        if (selected >= 0 && count() > 1) {
            item = ItemAt(selected);
        }
        return selected;
    });
}

void CComboEditEx::OnSelChange() {
    kestrel::guarded(kClass, u"OnSelChange", [&] {
        const int selected = currentIndex();
        if (selected >= 0 && count() > 1) {
            const ComboEditExItem& item = ItemAt(selected);
            if (m_owner != nullptr) {
                m_owner->OnComboSelChange(selected, item.text);
            }
        }
        UpdateSelDisplay();
    });
}

void CComboEditEx::UpdateSelDisplay() {
    kestrel::guarded(kClass, u"UpdateSelDisplay", [&] {
        if ((m_textColours.empty() && m_backColours.empty()) || m_edit == nullptr) {
            return;
        }
        const int selected = currentIndex();
        if (selected < 0 || selected >= count()) {
            return;
        }
        const ComboEditExItem& item = ItemAt(selected);
        m_edit->SetTextColor(colourOr(m_textColours, item.textColour, QPalette::Text));
        m_edit->SetBackColor(colourOr(m_backColours, item.backColour, QPalette::Base));
    });
}

void CComboEditEx::DeleteAll() {
    kestrel::guarded(kClass, u"DeleteAll", [&] {
        clear();
        m_items.clear();
    });
}

const ComboEditExItem& CComboEditEx::ItemAt(int index) const {
    bool ok = false;
    const int record = itemData(index).toInt(&ok);
    if (!ok || record < 0 || static_cast<std::size_t>(record) >= m_items.size()) {
        throw kestrel::Exception(u"Invalid item");
    }
    return m_items[static_cast<std::size_t>(record)];
}
