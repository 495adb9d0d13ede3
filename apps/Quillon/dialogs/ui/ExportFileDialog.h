// CExportFileDialog: the save dialog of an export, with a "Component name:" (or "Protocol name:")
// box under the file name that refuses names a component may not have.
#pragma once

#include <QtCore/QFileInfo>
#include <QtCore/QRect>
#include <QtWidgets/QFileDialog>

#include "dialogs/ui/SubClassWnd.h"
#include "kestrel/BaseString.h"

class QLabel;
class QLineEdit;
class QPushButton;
class CExportFileDialog;

// Keeps the name box of an export dialog under the file name: the dialog's layout places its own
// controls on every resize and knows nothing of the name box, so the hook puts the name row back
// after each of the layout's passes.
class CExportFileDialogSizeHack : public xxSubClassWnd {
public:
    explicit CExportFileDialogSizeHack(CExportFileDialog& dialog) : m_dialog(dialog) {}
    bool HandleMessage(QEvent* event) override;

private:
    CExportFileDialog& m_dialog;
};

class CExportFileDialog : public QFileDialog {
    Q_OBJECT

public:
    static constexpr int IDC_NAME_LABEL = 1207;
    static constexpr int IDC_NAME = 1206;
    // How far the name row sits below the file name row, and the type row below its own place.
    static constexpr int NameRowOffset = 30;
    // How far the file name box's left edge moves right to make room for the longer label.
    static constexpr int NameIndent = 20;

    // The component name first; the title decides the label ("Component" after its first letter:
    // "Component name:", else "Protocol name:").
    CExportFileDialog(const kestrel::WideString& componentName, const QString& title, const QString& folder,
                      const QString& filter, QWidget* parent);

    // 1 when the user exported, else 2 (the file name and component name then hold the answer).
    int DoModal();
    kestrel::WideString GetPathName() const;
    const kestrel::WideString& GetComponentName() const { return m_componentName; }
    QLineEdit* GetNameBox() const { return m_nameBox; }
    QLabel* GetNameLabel() const { return m_nameLabel; }
    QLineEdit* GetFileNameBox() const;
    QPushButton* GetHelpButton() const { return m_helpButton; }

    // The name is checked before the file name is taken: a refused one keeps the dialog open.
    void accept() override;
    // Opens the dialog's help topic.
    void OnHelp();

private:
    friend class CExportFileDialogSizeHack;

    // The file the file name box names, in the folder shown, with the default extension.
    QFileInfo typedFile() const;
    // After a pass of the dialog's layout: the file name box moved right, the type row one row
    // down, the name label where the type label was and the name box at the left edge remembered
    // the first time, 30 pixels under the file name box and as wide.
    void OnLayoutPass();

    // A standard control the hook moves away from where the layout put it.
    struct MovedControl {
        QWidget* widget = nullptr;
        QRect layout;
        QRect placed;
        QRect laidOut();
        void place(const QRect& rect);
    };

    kestrel::WideString m_componentName;
    QLabel* m_nameLabel = nullptr;
    QLineEdit* m_nameBox = nullptr;
    QPushButton* m_helpButton = nullptr;
    int m_nameLeft = -1;
    MovedControl m_fileName;
    MovedControl m_typeList;
    MovedControl m_typeLabel;
    CExportFileDialogSizeHack m_sizeHack;
};
