// CComboPathLookIn: the "Look in" list of protocol-database folders, an indented chain from a
// top-level folder down to the current one; choosing an entry makes it current and drops the
// deeper entries.
#pragma once

#include <vector>

#include <QtGui/QIcon>
#include <QtWidgets/QComboBox>

#include "dialogs/controls/model/PathLookInList.h"
#include "kestrel/BaseString.h"

class CComboInnerEdit;

// Told the folder the user chose: its path, or the name of a top-level folder.
class iPathLookInOwner {
public:
    virtual void OnLookInSelChange(const kestrel::WideString& path) = 0;

protected:
    ~iPathLookInOwner() = default;
};

// The entries are CPathLookInList's; each item shows the folder's name with the folder image,
// indented by its level. The edit part is read-only and shows the selected entry's path. The
// selection is remembered, so that a list closed without a choice, or an edit that loses the focus
// with nothing selected, gets it back. UI thread.
class CComboPathLookIn : public QComboBox {
    Q_OBJECT

public:
    // Pixels an entry is indented per level.
    static constexpr int kIndentPixels = 10;
    // The item data role of an entry's level.
    static constexpr int IndentRole = Qt::UserRole + 1;

    explicit CComboPathLookIn(iPathLookInOwner* owner, QWidget* parent = nullptr);

    // The image every entry shows (a null icon: the style's folder image); the parent's font; the
    // read-only edit part.
    void Init(const QIcon& folderImage = QIcon());
    // The top-level folders the next Load lists.
    void SetTopLevelDirs(std::vector<CPathLookInList::Folder> folders);
    // Rebuilds the list for a database path and selects its deepest folder.
    void Load(const kestrel::WideString& path);
    // Selects the entry and remembers it; answers the selection made. Without an index, the first.
    virtual int SetCurSel(int index);
    int SetCurSel() { return SetCurSel(0); }
    // The edit part shows the selected entry's path (its name when it has none), or nothing.
    virtual void UpdateEditText();
    // The user chose an entry (connected to the combo's activation).
    void OnSelChange(int index);
    // Goes up one folder level from the selected entry; the owner is not told.
    void MoveUp();

    const CPathLookInList& GetList() const { return m_list; }
    int GetRememberedSelection() const { return m_remembered; }
    CComboInnerEdit* GetInnerEdit() const { return m_edit; }

    void showPopup() override;
    void hidePopup() override;

private:
    // The combo's items after entries following `after` went from the list.
    void DropItemsAfter(int after);
    void OnEditLostFocus();

    iPathLookInOwner* m_owner;
    CPathLookInList m_list;
    QIcon m_image;
    CComboInnerEdit* m_edit = nullptr;  // owned by the combo
    int m_remembered = -1;
};
