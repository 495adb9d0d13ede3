// CRadarAxisListCtrl and CRadarChartParamsDlg: a radar chart's axes, one row per axis with its name
// and six expressions, and the two switches that show each axis's error and good ranges.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"
#include "lists/ui/ActionListCtrl.h"

class QCheckBox;

class CRadarAxisListCtrl : public CActionListCtrl {
    Q_OBJECT

public:
    CRadarAxisListCtrl(CQNServerConnection* connection, kestrel::iComponentInfo* component, QWidget* parent = nullptr);

    // Every cell, row by row, appended to what the list passed in holds.
    int GetStrings(kestrel::Array<kestrel::WideString>& strings) override;
    void SetStrings(const kestrel::Array<kestrel::WideString>& strings) override;
    // The seven columns, both switches, the rows and the widths.
    void Initialize(const kestrel::Array<kestrel::WideString>& strings, bool showErrors, bool showGoodRange);
    // The name is plain text; the other cells are expressions.
    CFormatEditor* GetEditor(int row, int column) override;
    // Hidden columns are 0 wide; the visible ones share the client width.
    void SetColumnWidths() override;

    // An empty row after the last; the selection stays.
    void OnAddRow();
    void ShowRanges(bool showErrors, bool showGoodRange);
    bool ShowsErrors() const { return m_showErrors; }
    bool ShowsGoodRange() const { return m_showGoodRange; }

protected:
    // A hidden column is left to the table's own drawing, which draws nothing at width 0.
    bool IsCustomDrawn(int row, int column) const override;

private:
    using CActionListCtrl::Initialize;

    bool m_showErrors = true;
    bool m_showGoodRange = true;
};

class CRadarChartParamsDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_LIST = 1641;
    static constexpr int IDC_ADD = 1643;
    static constexpr int IDC_DELETE = 1644;
    static constexpr int IDC_UP = 1645;
    static constexpr int IDC_DOWN = 1646;
    static constexpr int IDC_SHOW_ERRORS = 1647;
    static constexpr int IDC_SHOW_GOOD_RANGE = 1648;

    CRadarChartParamsDlg(CQNServerConnection* connection, const kestrel::Array<kestrel::WideString>& settings,
                         kestrel::iComponentInfo* component, QWidget* parent = nullptr);

    // After OK: the two switches' texts, then seven texts an axis.
    void GetValues(kestrel::Array<kestrel::WideString>& out) const { out = m_settings; }
    CRadarAxisListCtrl* List() const { return m_list; }

    void OnOK() override;
    void OnDeleteRow();
    using CQuillonBaseDlg::DoHelp;
    void DoHelp() override;

protected:
    bool OnInitDialog() override;

private:
    void OnRangeCheck();

    kestrel::Array<kestrel::WideString> m_settings;
    CRadarAxisListCtrl* m_list;
    QCheckBox* m_showErrors;
    QCheckBox* m_showGoodRange;
};
