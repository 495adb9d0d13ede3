// CScintillaFindReplaceDlg: the modeless Find and Replace dialog of the editor views. It only
// collects the request; the view searches.
#pragma once

#include <QtWidgets/QDialog>

#include "kestrel/BaseString.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// Find: the text, whole word, match case, "&Find Next", "&Replace »" (the Replace dialog with the
// same text and options) and Cancel. Replace adds the replacement, "&Replace", "Replace &All" and
// "Replace all within selected text only". There is no direction: the search runs forward.
class CScintillaFindReplaceDlg : public QDialog {
    Q_OBJECT

public:
    enum Control : int {
        IDC_FINDTEXT = 1152,
        IDC_REPLACETEXT = 1153,
        IDC_WHOLEWORD = 1040,
        IDC_MATCHCASE = 1041,
        IDC_GOREPLACE = 1981,
        IDC_REPLACE = 1024,
        IDC_REPLACEALL = 1025,
        IDC_INSELECTION = 2082,
    };

    CScintillaFindReplaceDlg(bool findOnly, const kestrel::WideString& findText, const kestrel::WideString& replaceText,
                             bool matchCase, bool wholeWord, bool inSelection, QWidget* parent);

    bool IsFindOnly() const { return m_findOnly; }
    kestrel::WideString FindText() const;
    kestrel::WideString ReplaceText() const;
    bool MatchCase() const;
    bool WholeWord() const;
    bool IsGoReplace() const { return m_goReplace; }
    bool IsReplaceInSelectionChecked() const;
    // While there is no selection the in-selection box is unchecked and greyed; its check comes back
    // with a selection.
    void EnableReplaceInSelection(bool enable);
    QWidget* Item(int id) const;

Q_SIGNALS:
    void findNext();
    void replaceCurrent();
    void replaceAll();
    void goReplace();

private:
    QPushButton* addButton(const QString& text, int id);

    bool m_findOnly;
    bool m_goReplace = false;
    bool m_rememberedInSelection = false;
    QLineEdit* m_find;
    QLineEdit* m_replace = nullptr;
    QCheckBox* m_wholeWord;
    QCheckBox* m_matchCase;
    QCheckBox* m_inSelection = nullptr;
};
