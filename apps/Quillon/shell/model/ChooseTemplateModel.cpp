// CChooseTemplateModel: the template chooser's folder, rows, buttons and help texts.
#include "shell/model/ChooseTemplateModel.h"

#include "connection/model/ComponentDefStruct.h"
#include "shell/model/QNTemplates.h"
#include "zqcore/File.h"

CChooseTemplateModel::CChooseTemplateModel(HelpFetch fetch)
    : m_fetch(std::move(fetch)), m_path(CQNTemplates::GetTemplatesFolder()) {
    CQNTemplates::GetLastUsedTemplate(m_lastUsed);
}

int CChooseTemplateModel::PopulateList() {
    kestrel::Array<const ComponentDefStruct*> listed;
    CQNTemplates::GetTemplatesFolderContents(m_path.c_str(), listed);
    m_rows.resize(0);
    int preselected = 0;
    for (std::uint32_t i = 0; i < listed.getSize(); ++i) {
        const ComponentDefStruct* item = listed[i];
        if (item == nullptr) {
            continue;
        }
        if (!m_lastUsed.isEmpty() && item->path == m_lastUsed) {
            preselected = GetRowCount();
        }
        m_rows.add(item);
    }
    m_selection = m_rows.getSize() > 0 ? preselected : -1;
    return m_selection;
}

kestrel::WideString CChooseTemplateModel::GetSelectedTemplate() const {
    if (m_selection < 0 || GetRow(m_selection).isFolder) {
        return kestrel::WideString(u"");
    }
    return GetRow(m_selection).path;
}

bool CChooseTemplateModel::CanGoUp() const { return !CQNTemplates::IsTemplatesFolder(m_path.c_str(), false); }

bool CChooseTemplateModel::GoUp() {
    if (m_path.isEmpty() || !CanGoUp()) {
        return false;
    }
    const int last = zqFile::FindLastPathDelimiter(m_path.c_str());
    if (last < 0) {
        return false;
    }
    kestrel::WideString parent;
    m_path.mid(0, static_cast<std::uint32_t>(last), parent);
    m_path = parent;
    PopulateList();
    return true;
}

bool CChooseTemplateModel::Activate() {
    if (!GetSelectedTemplate().isEmpty()) {
        return true;
    }
    if (m_selection >= 0 && GetRow(m_selection).isFolder) {
        m_path = GetRow(m_selection).path;
        PopulateList();
    }
    return false;
}

kestrel::WideString CChooseTemplateModel::GetHelpText() {
    if (m_rows.getSize() == 0) {
        return kestrel::WideString(CQNTemplates::IsTemplatesFolder(m_path.c_str(), false) ? kNoneOnServer : kNoneInFolder);
    }
    if (m_selection < 0) {
        return kestrel::WideString(kSelectPrompt);
    }
    if (GetRow(m_selection).isFolder) {
        return kestrel::WideString(kFolderPrompt);
    }
    return templateHelp(GetRow(m_selection).path);
}

// An empty text is asked for again: the server may have had none to give yet.
kestrel::WideString CChooseTemplateModel::templateHelp(const kestrel::WideString& path) {
    if (path.isEmpty()) {
        return kestrel::WideString(u"");
    }
    kestrel::WideString& cached = m_helpCache[std::u16string(path.c_str())];
    if (cached.isEmpty() && m_fetch) {
        cached = m_fetch(path);
    }
    return cached;
}
