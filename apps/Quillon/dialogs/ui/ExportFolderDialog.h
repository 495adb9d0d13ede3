// CExportFolderDialog: the folder chooser of exports and imports, with a "Save As Type:" list under
// the folders when the caller gives export types.
#pragma once

#include <QtCore/QStringList>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class QComboBox;
class QFileDialog;
class QWidget;

class CExportFolderDialog {
public:
    static constexpr int IDC_EXPORT_TYPE = 121;

    explicit CExportFolderDialog(QWidget* parent);

    void SetTitle(const kestrel::WideString& title) { m_title = title; }
    // The types are copied; none leaves the chooser without the list.
    void SetExportTypes(const kestrel::Array<kestrel::WideString>& types);
    // 1 when the user chose a folder, else 2; starts in the current directory.
    int DoModal();
    const kestrel::WideString& GetFolderPath() const { return m_folder; }
    // The type chosen in the list; 0 when no types were set.
    int GetExportTypeIndex() const { return m_typeIndex; }

private:
    // The list and its label below the folders.
    void AddTypeList(QFileDialog& dialog);

    QWidget* m_parent;
    kestrel::WideString m_title;
    QStringList m_types;
    kestrel::WideString m_folder;
    int m_typeIndex = 0;
    QComboBox* m_typeList = nullptr;
};
