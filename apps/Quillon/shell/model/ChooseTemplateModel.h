// CChooseTemplateModel: what the template chooser shows: the templates folder browsed, its rows,
// the template preselected, the buttons' states and the help text of the selection.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

struct ComponentDefStruct;

// Rows are the items of CQNTemplates's folder listing (owned by the explorer's tree). A template's
// help text is fetched from the server the first time it is shown and kept for the dialog's life.
class CChooseTemplateModel {
public:
    using HelpFetch = std::function<kestrel::WideString(const kestrel::WideString& path)>;

    static constexpr const char16_t* kSelectPrompt =
        u"Select a template to see its information and create a new protocol from it.";
    static constexpr const char16_t* kFolderPrompt = u"Double-click the folder to see the templates stored inside this folder.";
    static constexpr const char16_t* kNoneOnServer = u"No protocol templates are available on this server.";
    static constexpr const char16_t* kNoneInFolder = u"No protocol templates are stored in this folder.";

    // Starts at the templates folder; the last used template is read now.
    explicit CChooseTemplateModel(HelpFetch fetch);

    const kestrel::WideString& GetPath() const { return m_path; }
    // Lists the folder; answers the row to select: the last used template's, else 0 (-1: no rows).
    int PopulateList();
    int GetRowCount() const { return static_cast<int>(m_rows.getSize()); }
    const ComponentDefStruct& GetRow(int row) const { return *m_rows[static_cast<std::uint32_t>(row)]; }

    // -1: none selected.
    void SetSelection(int row) { m_selection = row >= 0 && row < GetRowCount() ? row : -1; }
    int GetSelection() const { return m_selection; }
    // The selected row's path when it is a template; empty otherwise.
    kestrel::WideString GetSelectedTemplate() const;
    bool CanGoUp() const;
    bool CanCreate() const { return !GetSelectedTemplate().isEmpty(); }

    // One folder up; false when already at the templates folder (nothing changes).
    bool GoUp();
    // A double click: true when a template is selected (the dialog ends as Create would); a
    // selected folder is entered and listed.
    bool Activate();

    // The help panel's text for the current rows and selection.
    kestrel::WideString GetHelpText();

private:
    kestrel::WideString templateHelp(const kestrel::WideString& path);

    HelpFetch m_fetch;
    kestrel::WideString m_path;
    kestrel::WideString m_lastUsed;
    kestrel::Array<const ComponentDefStruct*> m_rows;
    int m_selection = -1;
    std::map<std::u16string, kestrel::WideString> m_helpCache;
};
