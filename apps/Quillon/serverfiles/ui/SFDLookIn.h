// CSFDLookIn: the server file dialog's "Look in" box: its top-level places and, indented beneath the
// one the current folder belongs to, the folders that lead to it. Choosing an entry takes the dialog
// there; "Up One Level" goes to the entry above, or from a server place to the welcome page.
#pragma once

#include <string>
#include <vector>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include "serverfiles/model/SFDLookInRules.h"
#include "serverfiles/ui/SFDIconCache.h"

class CSFDAdapter;

class iSFDLookInEvents {
public:
    virtual ~iSFDLookInEvents() = default;
    virtual void OnLookInSelChange(const CSFDLookInItem& item) = 0;
    // An empty path on the server side: back to the welcome page.
    virtual void LoadPath(const std::u16string& path, bool isLocal) = 0;
};

class CSFDLookIn : public QComboBox {
    Q_OBJECT

public:
    static constexpr int IndentRole = Qt::UserRole + 1;

    CSFDLookIn(iSFDLookInEvents* events, CSFDAdapter* adapter, QWidget* parent = nullptr);

    void SetTopLevelDirs(const std::vector<CSFDLookInItem>& places) { m_places = places; }
    void ClearTopLevelDirs() { m_places.clear(); }
    void Load(const std::u16string& path, bool isLocal, bool checkShortcuts);
    void MoveUp();
    bool GetSelectedItem(CSFDLookInItem& out) const;
    bool IsLocal() const;
    // The local root is selected.
    bool IsAtTop() const;
    bool ReachedByShortcut() const { return m_chain.reachedByShortcut; }
    // The user chose the entry at the index.
    void OnSelChange(int index);

private:
    void show(const CSFDLookInRules::Chain& chain);
    QIcon iconOf(const CSFDLookInItem& item, bool selected) const;

    iSFDLookInEvents* m_events;
    CSFDAdapter* m_adapter;
    CSFDIconCache m_icons;
    std::vector<CSFDLookInItem> m_places;
    CSFDLookInRules::Chain m_chain;
};

// CSFDFileNameEdit: the dialog's name field: server paths shown in the server's form, doubled
// separators of what the user typed collapsed (a Windows server's UNC prefix kept), and the text
// handed to the dialog when committed.
class iSFDFileNameEvents {
public:
    virtual ~iSFDFileNameEvents() = default;
    virtual void OnFileNameChange(const std::u16string& text) = 0;
};

class CSFDFileNameEdit : public QLineEdit {
    Q_OBJECT

public:
    CSFDFileNameEdit(iSFDFileNameEvents* events, CSFDAdapter* adapter, QWidget* parent = nullptr);

    void SetPathText(const std::u16string& text, bool isLocal);
    // The text, tidied; written back only when tidying changed it, so the caret stays where it is.
    std::u16string GetPathText();
    void CommitText();
    bool IsEmpty() const { return text().isEmpty(); }

private:
    iSFDFileNameEvents* m_events;
    CSFDAdapter* m_adapter;
};
