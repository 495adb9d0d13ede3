// CHtmlFormatPreview: a small sample of text, or of a filled box, styled with the formats of a
// format list, on the program's page 906 whose script functions each apply one format.
#pragma once

#include "editors/ui/HtmlCtrl.h"
#include "lists/model/FormatPreview.h"

class CHtmlFormatPreview : public CHtmlCtrl, public iFormatPreview {
    Q_OBJECT

public:
    // The page-loaded notice goes to the HTML owner (the format page connects the list then).
    explicit CHtmlFormatPreview(iHtmlCtrlOwner* htmlOwner = nullptr) : CHtmlCtrl(htmlOwner) {}

    // Takes the placeholder's place and loads the page; the owner gives defaults and hears validity.
    bool CreateFromDlgControl(QWidget* placeholder, iFormatPreviewOwner* owner);

    void ResetFormatInfo(bool flag) override;
    void FormatsSent() override {}
    void SetIsImage(bool isImage) override;
    void SetIsLine(bool isLine) override;
    void SetIsValid(bool valid) override;
    void SetFormat(int formatType, const kestrel::WideString& text, bool flag) override;
    void SetIsDebug(bool on);

    void OnDocumentComplete(const kestrel::WideString& url) override;

private:
    void ResetFormat(int formatType, const kestrel::WideString& builtIn, bool flag);

    iFormatPreviewOwner* m_owner = nullptr;
};
