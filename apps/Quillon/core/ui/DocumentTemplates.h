// iDocumentTemplates: the application's document templates by resource id.
#pragma once

namespace appframe {
class DocumentTemplate;
}

// The templates the application registered; the windows open their documents through them. UI
// thread only.
class iDocumentTemplates {
public:
    // Protocol windows.
    static constexpr int ProtocolTemplateId = 133;
    // Page windows of the embedded browser and protocol comparisons.
    static constexpr int HtmlTemplateId = 140;
    static constexpr int DiffTemplateId = 156;

    virtual ~iDocumentTemplates() = default;
    // The first registered template of the id, made and registered when there is none.
    virtual appframe::DocumentTemplate* GetWyvNetDocTemplate(int id) = 0;
};
