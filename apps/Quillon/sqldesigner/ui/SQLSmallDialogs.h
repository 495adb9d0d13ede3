// CSQLAlias and CSQLOptions: the SQL designer's table-alias prompt and its options dialog.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"
#include "kestrel/BaseString.h"

class QCheckBox;
class QLineEdit;

class CSQLAlias : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_ALIAS = 1956;

    CSQLAlias(const kestrel::WideString& alias, QWidget* parent = nullptr);
    // The text as typed; the caller trims and checks it.
    const kestrel::WideString& GetAlias() const { return m_alias; }
    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    QLineEdit* m_edit;
    kestrel::WideString m_alias;
};

class CSQLOptions : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_OWNER_ONLY = 1660;
    static constexpr int IDC_OWNER_HIERARCHY = 1955;
    static constexpr int IDC_MAX_ROWS = 1083;

    CSQLOptions(const kestrel::WideString& ownerName, bool ownerOnly, bool ownerHierarchy, int maxRows,
                QWidget* parent = nullptr);
    bool GetOwnerOnly() const { return m_ownerOnly; }
    bool GetOwnerHierarchy() const { return m_ownerHierarchy; }
    int GetMaxRows() const { return m_maxRows; }
    // Maximum rows outside 1 .. 100 are refused with the range message and the dialog stays.
    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    kestrel::WideString m_ownerName;
    bool m_ownerOnly;
    bool m_ownerHierarchy;
    int m_maxRows;
    QCheckBox* m_ownerOnlyBox;
    QCheckBox* m_hierarchyBox;
    QLineEdit* m_maxRowsEdit;
};
