// CWyvNetDocTemplate and CWyvNetDocTemplateFactory: the document templates of the designer.
#include "shell/ui/WyvNetDocTemplate.h"

#include "document/ui/WyvNetDoc.h"
#include "view/ui/WyvNetView.h"
#include "compare/ui/ChildDiffFrame.h"
#include "frame/ui/ChildFrame.h"
#include "compare/ui/SplittedProtocolView.h"
#include "compare/ui/WyvNetDiffDoc.h"
#include "browser/ui/WyvNetHtmlDoc.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

// Makes and owns the document templates that tie a document, frame and view class to a resource
// id. A lookup by id walks the registered templates and falls through to creation on a miss, which
// appends the new one to the same list. Callers get plain pointers that stay owned by the factory
// and end with it.
CWyvNetDocTemplate::CWyvNetDocTemplate(int resourceId, QString name, appframe::DocumentClasses classes,
                                       appframe::MdiArea& area)
    : appframe::DocumentTemplate(std::move(name), std::move(classes), area), m_resourceId(resourceId) {}

// The list starts empty, as templates are made on demand. The area is kept by reference and has to
// outlive the factory.
CWyvNetDocTemplateFactory::CWyvNetDocTemplateFactory(appframe::MdiArea& area) : m_area(area) {}

// The newest first, as the windows of later templates may stand on the earlier ones' documents.
CWyvNetDocTemplateFactory::~CWyvNetDocTemplateFactory() {
    // The vector's own destructor promises no order for its elements, hence the explicit loop from
    // the back.
    while (!m_templates.empty()) {
        m_templates.pop_back();
    }
}

appframe::DocumentTemplate* CWyvNetDocTemplateFactory::GetWyvNetDocTemplate(int id) {
    // The return type is spelled out because the two returns differ, a CWyvNetDocTemplate pointer
    // and a base pointer, and could not be deduced as one type.
    return kestrel::guarded(u"CWyvNetDocTemplateFactory", u"GetWyvNetDocTemplate", [&]() -> appframe::DocumentTemplate* {
        // The first match wins: a second template of the same id, made by calling the create
        // method directly, is never returned here.
        for (const auto& docTemplate : m_templates) {
            if (docTemplate->GetResourceId() == id) {
                return docTemplate.get();
            }
        }
        return CreateWyvNetDocTemplate(id);
    });
}

appframe::DocumentTemplate* CWyvNetDocTemplateFactory::CreateWyvNetDocTemplate(int id) {
    return kestrel::guarded(u"CWyvNetDocTemplateFactory", u"CreateWyvNetDocTemplate", [&]() -> appframe::DocumentTemplate* {
        std::unique_ptr<CWyvNetDocTemplate> made;
        if (id == ProtocolTemplateId) {
            made = std::make_unique<CWyvNetDocTemplate>(
                id, QStringLiteral("Quillon"), appframe::documentClasses<CWyvNetDoc, CChildFrame, CWyvNetView>(),
                m_area);
        } else if (id == HtmlTemplateId) {
            // The pages set the view class of their kind while they open.
            made = std::make_unique<CWyvNetDocTemplate>(
                id, QStringLiteral("Page"),
                appframe::documentClasses<CWyvNetHtmlDoc, CChildHtmlFrame, CWyvNetHtmlViewBase>(), m_area);
        } else if (id == DiffTemplateId) {
            // The comparison window's view holds the two diagram panes of its sides.
            made = std::make_unique<CWyvNetDocTemplate>(
                id, QStringLiteral("QuillonProtocolDiff"),
                appframe::documentClasses<CWyvNetDiffDoc, CChildDiffFrame, CSplittedProtocolView>(), m_area);
        } else {
            // Thrown before the list is touched, so an unknown id leaves the registered templates
            // unchanged.
            throw kestrel::Exception(u"%ls %d", u"CWyvNetDocTemplate", id);
        }
        // The list holds owning pointers, so when it grows only those move and template pointers
        // returned earlier stay valid.
        m_templates.push_back(std::move(made));
        return m_templates.back().get();
    });
}
