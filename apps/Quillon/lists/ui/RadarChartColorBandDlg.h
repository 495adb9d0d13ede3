// CRadarColorBandListCtrl and CRadarChartColorBandDlg: the colour band of each axis a radar chart
// component defines, from a minimum colour to a maximum colour, beside the axis's range.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"
#include "lists/ui/ActionListCtrl.h"

class CRadarColorBandListCtrl : public CActionListCtrl {
    Q_OBJECT

public:
    CRadarColorBandListCtrl(CQNServerConnection* connection, kestrel::iComponentInfo* component,
                            QWidget* parent = nullptr);

    // Every cell, row by row; the list passed in is emptied first.
    int GetStrings(kestrel::Array<kestrel::WideString>& strings) override;
    void SetStrings(const kestrel::Array<kestrel::WideString>& strings) override;
    // The five columns afresh, then the rows.
    void Initialize(const kestrel::Array<kestrel::WideString>& strings) override;
    // Only the two colours are edited, as expressions; the axis and its range have no editor.
    CFormatEditor* GetEditor(int row, int column) override;
    void SetColumnWidths() override;
};

class CRadarChartColorBandDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_LIST = 1834;

    CRadarChartColorBandDlg(CQNServerConnection* connection, const kestrel::Array<kestrel::WideString>& bands,
                            kestrel::iComponentInfo* component, QWidget* parent = nullptr);

    // After OK: axis, minimum colour and maximum colour of every listed axis.
    void GetValues(kestrel::Array<kestrel::WideString>& out) const { out = m_bands; }
    static kestrel::WideString GetDisplayValue(const kestrel::Array<kestrel::WideString>& bands);
    CRadarColorBandListCtrl* List() const { return m_list; }

    void OnOK() override;
    void OnCancel() override;
    using CQuillonBaseDlg::DoHelp;
    void DoHelp() override;

protected:
    bool OnInitDialog() override;

private:
    kestrel::Array<kestrel::WideString> m_bands;
    kestrel::iComponentInfo* m_component;
    CRadarColorBandListCtrl* m_list;
};
