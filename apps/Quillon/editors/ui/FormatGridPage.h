// CFormatGridPage: the format page of a report element: the format list with its buttons, the
// live preview of the plain formats, and the value collected back as the current form.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "definitions/ui/QNPropertyPage.h"
#include "editors/ui/HtmlCtrl.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "lists/model/FormatPreview.h"

class CFormatListCtrl;
class CHtmlFormatPreview;
class CLinkOptionsMapping;
class CQNServerConnection;
class QLabel;
class QPlainTextEdit;
class QToolButton;
namespace kestrel {
class Stylesheet;
struct iComponentInfo;
}

class CFormatGridPage : public CQN_PropertyPage, public iFormatPreviewOwner, public iHtmlCtrlOwner {
    Q_OBJECT

public:
    using Texts = kestrel::Array<kestrel::WideString>;

    static constexpr int IDC_FORMAT_LIST = 1375;
    static constexpr int IDC_ADD = 1376;
    static constexpr int IDC_REMOVE = 1377;
    static constexpr int IDC_REMOVE_ALL = 1378;
    static constexpr int IDC_UP = 1383;
    static constexpr int IDC_DOWN = 1384;
    static constexpr int IDC_CONVERT = 1385;
    static constexpr int IDC_HELP_TEXT = 2017;
    static constexpr int IDC_PREVIEW = 2030;
    static constexpr int IDC_INFO = 2044;

    // The component gives the link options mapping and the expressions' context (may be null); the
    // stylesheet is the dialog's, not owned (may be null).
    CFormatGridPage(CQNServerConnection* connection, const Texts& formatValue, const kestrel::WideString& parameterName,
                    kestrel::iComponentInfo* component, const kestrel::WideString& componentGuid,
                    kestrel::Stylesheet* stylesheet, QWidget* parent = nullptr);
    ~CFormatGridPage() override;

    kestrel::WideString GetHelpTopic() const override;
    QWidget* MainControl() const override;

    void GetStrings(Texts& out) const { out = m_formatValue; }
    // The current form ("700", the own rows, the style row last) when the page showed its rows.
    bool ProcessDialogData();
    void GetCurrentStyle(kestrel::WideString& style) const;
    void SetStyle(const kestrel::WideString& style);
    kestrel::WideString GetLinkOptionsParameter() const;
    int GetLinkOptionsValueIndex() const { return m_linkOptionsIndex; }
    // Offers "Dot Color" in the type list, before the page is shown.
    void MarkScatterPlot();

    CFormatListCtrl* List() const { return m_list; }
    CHtmlFormatPreview* Preview() const { return m_preview; }
    bool IsPreviewComplete() const { return m_previewComplete; }

    void SetFormatPreviewValid(bool valid) override;
    kestrel::WideString GetDefaultFormat(int formatType) override;
    void OnHtmlDocumentComplete(CHtmlCtrl& ctrl) override;

protected:
    void OnInitDialog() override;

private:
    QToolButton* addButton(int id, const QString& tip, const QString& glyph);
    QWidget* GetDlgItemOf(int id) const;
    void updateButtons();
    void readDefaults();
    void processLinkOptions();

    CQNServerConnection* m_connection;
    Texts m_formatValue;
    kestrel::WideString m_parameterName;
    kestrel::iComponentInfo* m_component;
    kestrel::WideString m_componentGuid;
    kestrel::Stylesheet* m_stylesheet;
    std::unique_ptr<CLinkOptionsMapping> m_mapping;
    std::map<std::u16string, kestrel::WideString> m_defaults;  // keys with A to Z folded
    int m_linkOptionsIndex = -1;
    bool m_scatterPlot = false;
    bool m_previewComplete = true;
    kestrel::WideString m_pendingStyle;
    bool m_styleSet = false;
    bool m_rowsShown = false;
    CFormatListCtrl* m_list = nullptr;
    CHtmlFormatPreview* m_preview = nullptr;
    QLabel* m_info = nullptr;
    QPlainTextEdit* m_helpText = nullptr;
};
