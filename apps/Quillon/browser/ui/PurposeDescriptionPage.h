// CPurposeDescriptionPage: the "Help Text" page: a component's or protocol's summary and HTML
// description with a preview, in the interface editor or as a dialog of its own.
#pragma once

#include "definitions/ui/DualModePropertyPage.h"
#include "kestrel/BaseString.h"

class CHelpPreview;
class CQNServerConnection;
class CScintillaView;
class CViewHTML;
class QPushButton;
class QTabWidget;

// The texts are kept in editing form. In a sheet GetPurpose and GetDescription read the editors;
// stand-alone they give what OK kept, and IsAccepted says whether OK ended the dialog. The preview
// shows the texts with the description's references resolved, refreshed when the user moves from
// "HTML" to "Preview" and when the summary editor loses the focus while "Preview" is shown.
class CPurposeDescriptionPage : public CDualModePropertyPage {
    Q_OBJECT

public:
    CPurposeDescriptionPage(CQNServerConnection* connection, const kestrel::WideString& summary,
                            const kestrel::WideString& description);

    kestrel::WideString GetHelpTopic() const override;
    void InitializePurpose(const kestrel::WideString& text);
    void InitializeDescription(const kestrel::WideString& text);
    // In stored form.
    kestrel::WideString GetPurpose();
    kestrel::WideString GetDescription();
    bool IsAccepted() const { return m_accepted; }
    // Refreshes the preview when the tab is the current one.
    void RefreshPreview(int tab);

    void OnOK() override;
    void OnCancel() override;

    CScintillaView* SummaryEditor() const { return m_summaryEditor; }
    CViewHTML* DescriptionEditor() const { return m_descriptionEditor; }
    CHelpPreview* Preview() const { return m_preview; }
    QTabWidget* Tabs() const { return m_tabs; }

protected:
    void OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateTexts();

    CQNServerConnection* m_connection;
    kestrel::WideString m_summary;
    kestrel::WideString m_description;
    bool m_accepted = false;
    CScintillaView* m_summaryEditor = nullptr;
    CViewHTML* m_descriptionEditor = nullptr;
    CHelpPreview* m_preview = nullptr;
    QTabWidget* m_tabs = nullptr;
};
