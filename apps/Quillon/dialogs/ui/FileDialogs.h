// COpenFileDialog, CImageFileDialog, CImportFileDialog: the designer's file dialogs that add their
// own help page to the standard one.
#pragma once

#include <QtWidgets/QFileDialog>

#include "kestrel/BaseString.h"

class QPushButton;

// Opens a file dialog's help topic (a page of the help system); a failure is reported under the
// dialog's class and ends there.
void ShowFileDialogHelp(const char16_t* dialogClass, const char16_t* topic);
// The Help button of a file dialog of Qt's own widgets, under its accept and cancel buttons, which
// opens the topic in the designer's help; null when the dialog has no button box of its own.
QPushButton* AddFileDialogHelpButton(QFileDialog& dialog, const char16_t* dialogClass, const char16_t* topic);

// A file dialog built as the designer builds every one: the open-or-save flag, the default
// extension, the initial file name, the flags, the filter in the "|" form and the parent, in that
// order. It starts in the folder the designer's file dialogs keep (the last one chosen, else the
// user's documents); the caller keeps the folder of what the user chose.
class CHelpFileDialog : public QFileDialog {
    Q_OBJECT

public:
    // The flags the designer's callers pass (the values of the classic file dialog's flags).
    static constexpr unsigned OFN_OVERWRITEPROMPT = 0x2;
    static constexpr unsigned OFN_SHOWHELP = 0x10;
    static constexpr unsigned OFN_ALLOWMULTISELECT = 0x200;
    static constexpr unsigned OFN_FILEMUSTEXIST = 0x1000;

    // 1 when the user chose, else 2.
    int DoModal();
    // The first file chosen, and every one (several with OFN_ALLOWMULTISELECT).
    kestrel::WideString GetPathName() const;
    QStringList GetPathNames() const { return m_chosen; }
    // Null without OFN_SHOWHELP.
    QPushButton* GetHelpButton() const { return m_helpButton; }
    const char16_t* GetHelpTopic() const { return m_topic; }
    // Opens the help topic; the dialog stays open.
    void OnHelp();

protected:
    CHelpFileDialog(const char16_t* dialogClass, const char16_t* topic, bool openFileDialog,
                    const QString& defaultExtension, const QString& fileName, unsigned flags, const QString& filter,
                    QWidget* parent);

private:
    const char16_t* m_class;
    const char16_t* m_topic;
    QPushButton* m_helpButton = nullptr;
    QStringList m_chosen;
};

// File > Open and the other dialogs that pick a file to read.
class COpenFileDialog : public CHelpFileDialog {
    Q_OBJECT

public:
    static constexpr const char16_t* HelpTopic = u"user\\prots\\open_prots.htm";
    explicit COpenFileDialog(bool openFileDialog, const QString& defaultExtension = QString(),
                             const QString& fileName = QString(), unsigned flags = OFN_OVERWRITEPROMPT,
                             const QString& filter = QString(), QWidget* parent = nullptr);
};

// The file a diagram is saved into as an image.
class CImageFileDialog : public CHelpFileDialog {
    Q_OBJECT

public:
    static constexpr const char16_t* HelpTopic = u"user\\ui\\dialogs\\save_as_image.htm";
    explicit CImageFileDialog(bool openFileDialog, const QString& defaultExtension = QString(),
                              const QString& fileName = QString(), unsigned flags = OFN_OVERWRITEPROMPT,
                              const QString& filter = QString(), QWidget* parent = nullptr);
};

// The files the explorer imports into a database folder.
class CImportFileDialog : public CHelpFileDialog {
    Q_OBJECT

public:
    static constexpr const char16_t* HelpTopic = u"user\\prots\\import_prots.htm";
    explicit CImportFileDialog(bool openFileDialog, const QString& defaultExtension = QString(),
                               const QString& fileName = QString(), unsigned flags = OFN_OVERWRITEPROMPT,
                               const QString& filter = QString(), QWidget* parent = nullptr);
};
