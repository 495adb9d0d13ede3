// CComboPathLookIn: the folder chain shown as an indented combo list.
#include "dialogs/controls/ui/ComboPathLookIn.h"

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyledItemDelegate>

#include "dialogs/controls/ui/ComboInnerEdit.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kLookInClass = u"CComboPathLookIn";

// Draws an entry of the open list shifted right by its level.
class LookInIndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem shifted(option);
        shifted.rect.setLeft(shifted.rect.left() + indentOf(index));
        QStyledItemDelegate::paint(painter, shifted, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        return {size.width() + indentOf(index), size.height()};
    }

private:
    static int indentOf(const QModelIndex& index) {
        return index.data(CComboPathLookIn::IndentRole).toInt() * CComboPathLookIn::kIndentPixels;
    }
};

}  // namespace

CComboPathLookIn::CComboPathLookIn(iPathLookInOwner* owner, QWidget* parent) : QComboBox(parent), m_owner(owner) {
    setEditable(true);
    m_edit = new CComboInnerEdit(this);
    setLineEdit(m_edit);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setItemDelegate(new LookInIndentDelegate(this));
    connect(this, &QComboBox::activated, this, [this](int index) {
        kestrel::guardedCatch(kLookInClass, u"OnSelChange", [&] { OnSelChange(index); });
    });
    connect(m_edit, &CComboInnerEdit::focusLost, this, [this] {
        kestrel::guardedCatch(kLookInClass, u"OnEditLostFocus", [this] { OnEditLostFocus(); });
    });
}

void CComboPathLookIn::Init(const QIcon& folderImage) {
    m_image = folderImage.isNull() ? style()->standardIcon(QStyle::SP_DirIcon) : folderImage;
    if (parentWidget() != nullptr) {
        setFont(parentWidget()->font());
    }
    m_edit->setReadOnly(true);
}

void CComboPathLookIn::SetTopLevelDirs(std::vector<CPathLookInList::Folder> folders) {
    kestrel::guarded(kLookInClass, u"SetTopLevelDirs", [&] { m_list.SetTopLevelDirs(std::move(folders)); });
}

void CComboPathLookIn::Load(const kestrel::WideString& path) {
    kestrel::guarded(kLookInClass, u"Load", [&] {
        const int selected = m_list.Load(path);
        clear();
        for (const CPathLookInList::Entry& entry : m_list.Entries()) {
            addItem(m_image, appframe::toQString(entry.folder.name));
            setItemData(count() - 1, entry.indent, IndentRole);
        }
        SetCurSel(selected);
    });
}

int CComboPathLookIn::SetCurSel(int index) {
    setCurrentIndex(index);
    m_remembered = currentIndex();
    UpdateEditText();
    return m_remembered;
}

void CComboPathLookIn::UpdateEditText() {
    const int selected = currentIndex();
    const auto& entries = m_list.Entries();
    if (selected < 0 || static_cast<std::size_t>(selected) >= entries.size()) {
        setEditText(QString());
        return;
    }
    setEditText(appframe::toQString(CPathLookInList::ShownText(entries[static_cast<std::size_t>(selected)])));
}

void CComboPathLookIn::OnSelChange(int index) {
    kestrel::guarded(kLookInClass, u"OnSelChange", [&] {
        kestrel::WideString reported;
        if (index != currentIndex() || !m_list.Choose(index, reported)) {
            return;
        }
        m_remembered = index;
        DropItemsAfter(index);
        if (m_owner != nullptr) {
            m_owner->OnLookInSelChange(reported);
        }
        UpdateEditText();
    });
}

void CComboPathLookIn::MoveUp() {
    kestrel::guarded(kLookInClass, u"MoveUp", [&] {
        const int from = currentIndex() >= 0 ? currentIndex() : m_remembered;
        const int above = m_list.MoveUp(from);
        if (above < 0) {
            return;
        }
        DropItemsAfter(above);
        SetCurSel(above);
    });
}

void CComboPathLookIn::DropItemsAfter(int after) {
    const int dropped = count() - static_cast<int>(m_list.Entries().size());
    for (int i = 0; i < dropped; ++i) {
        removeItem(after + 1);
    }
}

void CComboPathLookIn::showPopup() {
    m_remembered = currentIndex();
    QComboBox::showPopup();
}

void CComboPathLookIn::hidePopup() {
    QComboBox::hidePopup();
    if (currentIndex() < 0 && m_remembered >= 0 && m_remembered < count()) {
        SetCurSel(m_remembered);
    }
}

void CComboPathLookIn::OnEditLostFocus() {
    if (currentIndex() < 0 && m_remembered >= 0 && m_remembered < count()) {
        SetCurSel(m_remembered);
    }
}
