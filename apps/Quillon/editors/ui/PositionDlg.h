// CPositionDlg: the position page of a report element: width, height, margins and paddings with
// their units, an asterisk beside every value the user set, Reset to Defaults, and the server's
// page that explains the layout.
#pragma once

#include <array>

#include "definitions/ui/QNPropertyPage.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "lists/model/PositionValue.h"

class CHtmlCtrl;
class CQNServerConnection;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace kestrel {
class Stylesheet;
}

class CPositionDlg : public CQN_PropertyPage {
    Q_OBJECT

public:
    using Texts = kestrel::Array<kestrel::WideString>;

    static constexpr int IDC_HELP_TEXT = 2018;
    static constexpr int IDC_SERVER_PAGE = 1110;
    static constexpr int IDC_RESET = 2020;

    // The stylesheet is the dialog's, not owned (may be null); the connection is held for the
    // page's life and gives the server page (without one no page is shown).
    CPositionDlg(CQNServerConnection* connection, const Texts& positionValue, const kestrel::WideString& parameterName,
                 const kestrel::WideString& componentGuid, kestrel::Stylesheet* stylesheet, QWidget* parent = nullptr);
    ~CPositionDlg() override;

    kestrel::WideString GetHelpTopic() const override;
    QWidget* MainControl() const override;

    void GetStrings(Texts& out) const;
    void GetCurrentStyle(kestrel::WideString& out) const;
    void SetStyle(const kestrel::WideString& style);
    // The controls' texts read back, when the page was shown.
    bool ProcessDialogData();
    static void GetDisplayValue(const Texts& value, kestrel::WideString& out) { CPositionValue::GetDisplayValue(value, out); }

    // The element at index 0, 2, ... 18: its value edit, unit box and asterisk.
    QLineEdit* ValueEdit(int index) const { return m_edits[static_cast<std::size_t>(index / 2)]; }
    QComboBox* UnitBox(int index) const { return m_units[static_cast<std::size_t>(index / 2)]; }
    QLabel* Asterisk(int index) const { return m_asterisks[static_cast<std::size_t>(index / 2)]; }
    CHtmlCtrl* ServerPage() const { return m_serverPage; }

protected:
    void OnInitDialog() override;

private:
    void makeElementRow(QWidget* owner, int index, const QString& label, QGridLayout* grid, int row, int column);
    void UpdateControls();
    void UpdateAsterisks();
    void OnElementChange();
    void OnResetToDefaults();
    void DisableUnofferedGroups();

    kestrel::Ptr<CQNServerConnection> m_connection;
    CPositionValue m_value;
    kestrel::WideString m_parameterName;
    kestrel::WideString m_componentGuid;
    kestrel::Stylesheet* m_stylesheet;
    std::array<QLineEdit*, CPositionValue::kElementCount> m_edits{};
    std::array<QComboBox*, CPositionValue::kElementCount> m_units{};
    std::array<QLabel*, CPositionValue::kElementCount> m_asterisks{};
    std::array<QLabel*, CPositionValue::kElementCount> m_labels{};
    QWidget* m_marginGroup = nullptr;
    QWidget* m_paddingGroup = nullptr;
    QPlainTextEdit* m_helpText = nullptr;
    QPushButton* m_reset = nullptr;
    CHtmlCtrl* m_serverPage = nullptr;
};
