// CFormatPositionDlg: the format and the position of one report element, either or both, in a
// resizable sheet, with the choice of a style of the protocol's stylesheet below it.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class CFormatGridPage;
class CPositionDlg;
class CPropSheetResize;
class CQNServerConnection;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
namespace kestrel {
class Stylesheet;
struct iComponentInfo;
}

class CFormatPositionDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    using Texts = kestrel::Array<kestrel::WideString>;

    static constexpr int kFormatPage = 1;
    static constexpr int kPositionPage = 2;
    static constexpr int IDC_HELP_TEXT = 2016;
    static constexpr int IDC_STYLESHEET = 1083;
    static constexpr int IDC_STYLE = 1367;
    static constexpr int IDC_SHEET = 2015;

    // The stylesheet is looked up by name on the connection (may be null: then none is found).
    CFormatPositionDlg(int firstPage, int pages, CQNServerConnection* connection, const Texts& formatValue,
                       const Texts& positionValue, const kestrel::WideString& formatName,
                       const kestrel::WideString& positionName, const kestrel::WideString& title,
                       kestrel::iComponentInfo* component, const kestrel::WideString& componentGuid,
                       const kestrel::WideString& stylesheetName, QWidget* parent = nullptr);
    ~CFormatPositionDlg() override;

    void MarkScatterPlot();
    // kind 1: the format value (as collected on OK); any other kind: the position value.
    void GetStrings(int kind, Texts& out) const;
    kestrel::WideString GetLinkOptionsParameter() const;
    int GetLinkOptionsValueIndex() const;
    bool StyleChosen() const { return m_styleChosen; }

    CFormatGridPage* FormatPage() const { return m_formatPage; }
    CPositionDlg* PositionPage() const { return m_positionPage; }
    CPropSheetResize* Sheet() const { return m_sheet; }
    QComboBox* StyleBox() const { return m_styleBox; }

    bool CanClose() override;
    void OnCancel() override;
    using CQuillonBaseDlg::DoHelp;
    void DoHelp() override;

protected:
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnSelchangeStyle();
    void showStyleColours();
    void placeSheet();
    kestrel::WideString openingStyle() const;
    void setPagesStyle(const kestrel::WideString& style);

    int m_firstPage;
    int m_pages;
    Texts m_positionValue;  // given back as it came when no position page is shown
    kestrel::WideString m_title;
    kestrel::WideString m_stylesheetName;
    kestrel::Ptr<kestrel::Stylesheet> m_stylesheet;
    CFormatGridPage* m_formatPage = nullptr;
    CPositionDlg* m_positionPage = nullptr;
    CPropSheetResize* m_sheet = nullptr;
    QWidget* m_sheetPlace = nullptr;
    QPlainTextEdit* m_helpText = nullptr;
    QLineEdit* m_stylesheetBox = nullptr;
    QComboBox* m_styleBox = nullptr;
    int m_addedStyleIndex = -1;
    bool m_styleChosen = false;
};
