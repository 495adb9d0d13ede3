// CHelpPreview: the rendered preview of a component's or parameter's help, as the help window shows it.
#pragma once

#include "browser/ui/HtmlPane.h"
#include "kestrel/BaseString.h"

class CQNServerConnection;

// Shows a summary as a heading over the description, image links pointing at the server and
// plain text wrapped into paragraphs. Uses the help page (584) and writes through its "win_setText";
// text written before the page has loaded is written again once it has.
class CHelpPreview : public CHtmlPaneWnd {
    Q_OBJECT

public:
    static constexpr int kPageResource = 584;

    explicit CHelpPreview(QWidget* parent = nullptr);

    // None: the first connection of the server list.
    void SetServerConnection(CQNServerConnection* connection) { m_connection = connection; }
    void SetHelp(const kestrel::WideString& summary, const kestrel::WideString& description);
    const kestrel::WideString& GetHelpHtml() const { return m_html; }
    // "<h6>" summary "</h6>" unless the summary is empty, then the description; the image links of
    // both go to the server root.
    static kestrel::WideString PreviewHtml(const kestrel::WideString& summary, const kestrel::WideString& description,
                                           const char16_t* serverRoot);

    bool GetInitialResourceId(int& id) override;
    void OnDocumentComplete(const kestrel::WideString& url) override;

private:
    void write();

    CQNServerConnection* m_connection = nullptr;
    kestrel::WideString m_html;
};
