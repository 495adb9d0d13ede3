// CWyvNetDocTemplate and CWyvNetDocTemplateFactory: the document templates of the designer's
// windows, made once per resource id and kept in the application's list.
#pragma once

#include <memory>
#include <vector>

#include "core/ui/DocumentTemplates.h"
#include "appframe/DocumentTemplate.h"

namespace appframe {
class MdiArea;
}

// A template that knows the resource id it was made for.
class CWyvNetDocTemplate : public appframe::DocumentTemplate {
public:
    CWyvNetDocTemplate(int resourceId, QString name, appframe::DocumentClasses classes, appframe::MdiArea& area);
    int GetResourceId() const { return m_resourceId; }

private:
    int m_resourceId;
};

// The application's templates, in the order registered; they are destroyed with it, before the
// area they open windows in.
class CWyvNetDocTemplateFactory : public iDocumentTemplates {
public:
    explicit CWyvNetDocTemplateFactory(appframe::MdiArea& area);
    ~CWyvNetDocTemplateFactory() override;
    CWyvNetDocTemplateFactory(const CWyvNetDocTemplateFactory&) = delete;
    CWyvNetDocTemplateFactory& operator=(const CWyvNetDocTemplateFactory&) = delete;

    // The first registered template of the id, made and registered when there is none.
    appframe::DocumentTemplate* GetWyvNetDocTemplate(int id) override;
    // A new template of the id, registered. An id without template classes fails with
    // "CWyvNetDocTemplate <id>" and registers nothing.
    appframe::DocumentTemplate* CreateWyvNetDocTemplate(int id);
    const std::vector<std::unique_ptr<CWyvNetDocTemplate>>& GetTemplates() const { return m_templates; }

private:
    appframe::MdiArea& m_area;
    std::vector<std::unique_ptr<CWyvNetDocTemplate>> m_templates;
};
