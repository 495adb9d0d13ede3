// CUpgradeDlg: the manual upgrade of one component of a protocol: the database's current version
// (the master), the component as it is (the original) and the result being built, each as a
// parameter grid, with the parameters carried over by hand and the result's caption chosen.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"
#include "kestrel/Ptr.h"

class CQNServerConnection;
class CUpgradePropertyGrid;
class iGridNode;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
namespace kestrel {
struct iComponentInfo;
struct iParameterCollection;
}  // namespace kestrel

class CUpgradeDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    enum : int {
        IDC_MASTER_FRAME = 1848,
        IDC_CURRENT_FRAME = 1850,
        IDC_UPGRADED_FRAME = 1849,
        IDC_MASTER_GRID = 1851,
        IDC_CURRENT_GRID = 1852,
        IDC_UPGRADED_GRID = 1853,
        IDC_MASTER_CAPTION = 1084,
        IDC_CURRENT_CAPTION = 1143,
        IDC_UPGRADED_CAPTION = 1083,
        IDC_MASTER_RADIO = 1862,
        IDC_CURRENT_RADIO = 1695,
        IDC_ADD_MASTER = 1979,
        IDC_ADD_CURRENT = 1976,
    };

    CUpgradeDlg(iGridNode* node, QWidget* parent);
    ~CUpgradeDlg() override;

    // After IDOK: the upgraded component, with the caption the user chose.
    kestrel::Ptr<kestrel::iComponentInfo> GetUpgraded() const;

    CUpgradePropertyGrid* MasterGrid() const { return m_masterGrid; }
    CUpgradePropertyGrid* CurrentGrid() const { return m_currentGrid; }
    CUpgradePropertyGrid* UpgradedGrid() const { return m_upgradedGrid; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Initialise();
    void AddFrom(CUpgradePropertyGrid* source);
    void UpdateButtons();
    static kestrel::WideString DisplayNameOf(kestrel::iComponentInfo* component);

    iGridNode* m_node;
    kestrel::WideString m_guid;
    kestrel::Ptr<CQNServerConnection> m_connection;
    kestrel::Ptr<kestrel::iComponentInfo> m_master;
    kestrel::Ptr<kestrel::iComponentInfo> m_current;
    kestrel::Ptr<kestrel::iComponentInfo> m_upgraded;
    kestrel::Ptr<kestrel::iParameterCollection> m_transfer;
    CUpgradePropertyGrid* m_masterGrid = nullptr;
    CUpgradePropertyGrid* m_currentGrid = nullptr;
    CUpgradePropertyGrid* m_upgradedGrid = nullptr;
    QWidget* m_masterFrame = nullptr;
    QWidget* m_currentFrame = nullptr;
    QWidget* m_upgradedFrame = nullptr;
    QLineEdit* m_masterCaption = nullptr;
    QLineEdit* m_currentCaption = nullptr;
    QPlainTextEdit* m_upgradedCaption = nullptr;
    QRadioButton* m_masterRadio = nullptr;
    QRadioButton* m_currentRadio = nullptr;
    QPushButton* m_addMaster = nullptr;
    QPushButton* m_addCurrent = nullptr;
    QPushButton* m_upgrade = nullptr;
};
