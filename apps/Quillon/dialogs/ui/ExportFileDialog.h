// CExportFileDialog: the save dialog of an export, with a "Component name:" (or "Protocol name:")
// box under the file name that refuses names a component may not have.
#pragma once

#include <QtCore/QFileInfo>
#include <QtWidgets/QFileDialog>

#include "kestrel/BaseString.h"

class QLabel;
class QLineEdit;

class CExportFileDialog : public QFileDialog {
    Q_OBJECT

public:
    static constexpr int IDC_NAME_LABEL = 1207;
    static constexpr int IDC_NAME = 1206;

    // The component name first; the title decides the label ("Component" after its first letter:
    // "Component name:", else "Protocol name:").
    CExportFileDialog(const kestrel::WideString& componentName, const QString& title, const QString& folder,
                      const QString& filter, QWidget* parent);

    // 1 when the user exported, else 2 (the file name and component name then hold the answer).
    int DoModal();
    kestrel::WideString GetPathName() const;
    const kestrel::WideString& GetComponentName() const { return m_componentName; }
    QLineEdit* GetNameBox() const { return m_nameBox; }
    QLineEdit* GetFileNameBox() const;

    // The name is checked before the file name is taken: a refused one keeps the dialog open.
    void accept() override;

private:
    // The file the file name box names, in the folder shown, with the default extension.
    QFileInfo typedFile() const;

    kestrel::WideString m_componentName;
    QLabel* m_nameLabel = nullptr;
    QLineEdit* m_nameBox = nullptr;
};
