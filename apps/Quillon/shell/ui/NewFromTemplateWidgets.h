// CNewFromTemplateWidgets: the widgets a new protocol from a template uses: the template chooser,
// the new document and its root node, the help pane and the window tabs of the main frame.
#pragma once

#include "shell/model/AppCommandRules.h"

class CWyvNetApp;
class CWyvNetDoc;

class CNewFromTemplateWidgets : public iNewFromTemplate {
public:
    explicit CNewFromTemplateWidgets(CWyvNetApp& app) : m_app(app) {}

    bool ChooseTemplate(kestrel::WideString& path) override;
    bool OpenInNewDocument(const ComponentDefStruct& item) override;
    void GetComponentHelp(kestrel::Array<kestrel::WideString>& entries) override;
    void SetComponentHelp(const kestrel::Array<kestrel::WideString>& entries) override;
    void SetComponentPath(const char16_t* path) override;
    void ShowRootInHelpPane() override;
    void RefreshWindowTabs() override;

private:
    CWyvNetApp& m_app;
    CWyvNetDoc* m_document = nullptr;  // the one opened last; the frame's area owns it
};
