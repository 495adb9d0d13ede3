/*
 * Keeps the box and m_chain in step: row i of the box is entry i of the chain, and show() rebuilds
 * the rows whenever the chain changes. Load replaces the chain, while a choice by the user or
 * MoveUp cuts it below the new entry and then tells the dialog. The name field in the second half
 * turns its text into a tidied path and hands that over when Return is pressed.
 */
#include "serverfiles/ui/SFDLookIn.h"

#include "serverfiles/model/SFDAdapter.h"
#include "serverfiles/ui/SFDQtText.h"

using sfdui::qs;

CSFDLookIn::CSFDLookIn(iSFDLookInEvents* events, CSFDAdapter* adapter, QWidget* parent)
    : QComboBox(parent), m_events(events), m_adapter(adapter) {
    setEditable(false);
    connect(this, qOverload<int>(&QComboBox::activated), this, &CSFDLookIn::OnSelChange);
}

QIcon CSFDLookIn::iconOf(const CSFDLookInItem& item, bool selected) const {
    switch (item.kind) {
    case CSFDLookInItem::KindUserFolder:
        return m_icons.FixedIcon(selected ? CSFDIconCache::OpenSpecialFolder : CSFDIconCache::SpecialFolder);
    case CSFDLookInItem::KindLocalRoot:
        return m_icons.FixedIcon(CSFDIconCache::LocalRoot);
    case CSFDLookInItem::KindServerPlace:
        return m_icons.FixedIcon(CSFDIconCache::ServerPlace);
    default:
        return m_icons.FixedIcon(selected ? CSFDIconCache::OpenFolder : CSFDIconCache::Folder);
    }
}

void CSFDLookIn::show(const CSFDLookInRules::Chain& chain) {
    // Clearing and refilling the box changes its current index; with signals blocked, listeners do
    // not see those passing states.
    const QSignalBlocker quiet(this);
    clear();
    for (std::size_t i = 0; i < chain.entries.size(); ++i) {
        const auto& entry = chain.entries[i];
        // The drop-down shows the chain indented; the entry's own name is its data.
        addItem(iconOf(entry.item, static_cast<int>(i) == chain.selected),
                QString(entry.indent * 2, QLatin1Char(' ')) + qs(entry.item.name));
        setItemData(static_cast<int>(i), entry.indent, IndentRole);
    }
    setCurrentIndex(chain.selected);
}

void CSFDLookIn::Load(const std::u16string& path, bool isLocal, bool checkShortcuts) {
    m_chain = CSFDLookInRules::Load(*m_adapter, m_places, path, isLocal, checkShortcuts);
    show(m_chain);
}

bool CSFDLookIn::GetSelectedItem(CSFDLookInItem& out) const {
    // A chain of fewer than two entries counts as no selection here, in IsAtTop and in
    // OnSelChange, whereas IsLocal needs only a selected entry.
    if (m_chain.selected < 0 || m_chain.entries.size() < 2) {
        return false;
    }
    out = m_chain.entries[static_cast<std::size_t>(m_chain.selected)].item;
    return true;
}

bool CSFDLookIn::IsLocal() const {
    return m_chain.selected >= 0 && m_chain.entries[static_cast<std::size_t>(m_chain.selected)].item.isLocal;
}

bool CSFDLookIn::IsAtTop() const {
    if (m_chain.selected < 0 || m_chain.entries.size() < 2) {
        return false;
    }
    const auto& entry = m_chain.entries[static_cast<std::size_t>(m_chain.selected)];
    return entry.indent == 0 && entry.item.kind == CSFDLookInItem::KindLocalRoot;
}

void CSFDLookIn::OnSelChange(int index) {
    if (index < 0 || m_chain.entries.size() < 2 || static_cast<std::size_t>(index) >= m_chain.entries.size()) {
        return;
    }
    m_chain.selected = index;
    // Taken as a copy, because RemoveChildren alters the chain and the event handler may call
    // Load, which replaces it; a reference could dangle. The event comes last, when box and chain
    // agree again.
    const CSFDLookInItem chosen = m_chain.entries[static_cast<std::size_t>(index)].item;
    CSFDLookInRules::RemoveChildren(m_chain, index);
    show(m_chain);
    if (m_events != nullptr) {
        m_events->OnLookInSelChange(chosen);
    }
}

void CSFDLookIn::MoveUp() {
    switch (CSFDLookInRules::MoveUp(m_chain)) {
    case CSFDLookInRules::Up::SelectParent:
        // The parent is the entry just above. At entry 0 this would pass -1, which OnSelChange
        // ignores.
        OnSelChange(m_chain.selected - 1);
        break;
    case CSFDLookInRules::Up::WelcomePage:
        if (m_events != nullptr) {
            m_events->LoadPath(std::u16string(), false);
        }
        Load(std::u16string(), false, false);
        break;
    case CSFDLookInRules::Up::Nothing:
        break;
    }
}

// ---- The name field

CSFDFileNameEdit::CSFDFileNameEdit(iSFDFileNameEvents* events, CSFDAdapter* adapter, QWidget* parent)
    : QLineEdit(parent), m_events(events), m_adapter(adapter) {
    connect(this, &QLineEdit::returnPressed, this, &CSFDFileNameEdit::CommitText);
}

void CSFDFileNameEdit::SetPathText(const std::u16string& text, bool isLocal) {
    setText(qs(isLocal ? text : m_adapter->ToServerPath(text)));
}

std::u16string CSFDFileNameEdit::GetPathText() {
    const QString shown = text();
    const bool unc = shown.startsWith(QStringLiteral("\\\\")) && m_adapter->IsWindowsServer();
    QString tidy;
    for (const QChar c : shown) {
        const bool separator = c == QLatin1Char('/') || c == QLatin1Char('\\');
        // Only a repeat of the same separator is dropped: "a//b" becomes "a/b", but "a/\b" stays
        // as it is.
        if (!(separator && !tidy.isEmpty() && tidy.back() == c)) {
            tidy += c;
        }
    }
    if (unc) {
        // The loop has cut the leading pair to one backslash, so "\\srv\\x" is "\srv\x" by now;
        // this puts the second one back and gives "\\srv\x".
        tidy.prepend(QLatin1Char('\\'));
    }
    if (tidy != shown) {
        setText(tidy);
    }
    return std::u16string(reinterpret_cast<const char16_t*>(tidy.utf16()), static_cast<std::size_t>(tidy.size()));
}

void CSFDFileNameEdit::CommitText() {
    const std::u16string typed = GetPathText();
    if (m_events != nullptr) {
        m_events->OnFileNameChange(typed);
    }
}
