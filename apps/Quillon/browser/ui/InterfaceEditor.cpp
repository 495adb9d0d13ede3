// CInterfaceEditor: the pages, what is read from and written back to the node, and OK's checks.
#include "browser/ui/InterfaceEditor.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <QtWidgets/QTabBar>
#include <QtWidgets/QTreeView>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "core/model/UIText.h"
#include "browser/ui/InterfaceBuilder.h"
#include "browser/ui/InterfacePropertyGrid.h"
#include "browser/ui/PropPageDataTypes.h"
#include "browser/ui/PropPageIcons.h"
#include "browser/ui/PropPagePromote.h"
#include "browser/ui/PropPageResults.h"
#include "browser/ui/PurposeDescriptionPage.h"
#include "connection/model/ServerConnection.h"
#include "definitions/model/InterfaceEditorRules.h"
#include "definitions/ui/PropSheetResize.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "grids/model/ParameterNaming.h"
#include "grids/ui/LinkGridNode.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "document/ui/WyvNetDoc.h"
#include "grids/model/ParameterPromotion.h"
#include "view/ui/WyvNetView.h"
#include "diagram/GoText.h"
#include "kestrel/Constants.h"
#include "kestrel/ParameterReferences.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ImplementationOptions.h"
#include "zqParser/ParameterCollection.h"
#include "zqcore/MemoryByteStream.h"

namespace {

constexpr const char16_t* kEditorClass = u"CInterfaceEditor";
constexpr unsigned kEditorTemplate = 594;
constexpr unsigned kEditorStyle = 15;
// The key for the window's place, read by OnInitDialog and written by both OnOK and OnCancel, so a
// cancelled edit still keeps where the window stood. The three uses must name the same key.
constexpr const char16_t* kEditorPosition = u"Edit";

// Takes null so that the result of a find can be passed straight in. A null result means either no
// property or one that is not a parameter, and callers treat the two alike.
kestrel::iParameter* editorParameterOf(kestrel::iProperty* property) {
    return property != nullptr ? static_cast<kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag()))
                               : nullptr;
}

// The stored form of a kept copy, to tell whether the edit changed what it keeps.
kestrel::Array<unsigned char> editorCopyBytes(CParameterCollection& copy) {
    // Comparing the serialised bytes spares TakeOutsideEdits from knowing which parts of a
    // parameter an edit may touch.
    zqMemoryByteOutputStream out;
    static_cast<const kestrel::iPropertyCollection&>(copy).internalSerialize(out, nullptr);
    return out.getBytes();
}

// Whether any text holds the start of a parameter reference.
bool editorHasReference(const kestrel::Array<kestrel::WideString>& texts) {
    // One reference in one text is enough, wherever it stands in the text; an empty list holds
    // none.
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        if (texts[i].find(kestrel::util::RefStartToken) != kestrel::WideString::npos) {
            return true;
        }
    }
    return false;
}

// The sizes are compared first, so the loop can index both arrays by the size of one. Two empty
// arrays count as the same.
bool editorSameBytes(const kestrel::Array<unsigned char>& a, const kestrel::Array<unsigned char>& b) {
    if (a.getSize() != b.getSize()) {
        return false;
    }
    for (std::uint32_t i = 0; i < a.getSize(); ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Only the frame is built here: sheet, buttons and title placeholder. The pages wait for
// OnInitDialog, which may first change the context that decides which page is shown. The parameter
// collection is taken once and may be null, which the methods that use it have to test.
CInterfaceEditor::CInterfaceEditor(CQNServerConnection* connection, CLinkNode& node, int context,
                                   bool subprotocolOpen, QWidget* parent)
    : CQuillonBaseDlg(kEditorTemplate, parent, kEditorStyle),
      m_connection(connection),
      m_node(node),
      m_collection(node.GetParameters()),
      m_context(context),
      m_subprotocolOpen(subprotocolOpen) {
    setWindowTitle(QStringLiteral("Dialog"));
    SetTemplateSize(308, 294);
    m_sheet = new CPropSheetResize(this);
    // In dialog units the sheet ends at 7 + 294 = 301 across, level with the Help button's 251 +
    // 50, and at 7 + 256 = 263 down, ten units above the buttons at 273.
    m_sheet->setGeometry(DluRect(7, 7, 294, 256));
    m_sheet->setTabPosition(QTabWidget::South);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(137, 273, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(194, 273, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(251, 273, 50, 14));
}

CInterfaceEditor::~CInterfaceEditor() = default;

// Null is an ordinary answer, since loadSheet makes some pages only for certain nodes. Builder
// passes that null on, and also gives null for a page that is not an interface page, so callers
// test the result.
CQN_PropertyPage* CInterfaceEditor::Page(int page) const {
    const auto found = m_pages.find(page);
    return found != m_pages.end() ? found->second : nullptr;
}

// Null for a top-level protocol, which lies in no document. The interface pages are then given no
// parent, and no copy of a parent's parameters is kept.
CProtocolNode* CInterfaceEditor::GetParentProtocolNode() const {
    CWyvNetDoc* doc = m_node.GetWyvNetDoc();
    return doc != nullptr ? doc->GetRootNode() : nullptr;
}

CInterfaceBuilder* CInterfaceEditor::Builder(int page) const { return qobject_cast<CInterfaceBuilder*>(Page(page)); }

kestrel::WideString CInterfaceEditor::GetHelpTopic() const { return kestrel::WideString(u"user\\custom\\edit_dialog.htm"); }

void CInterfaceEditor::DoHelp() {
    // The active page's own topic comes first; the editor's general topic serves only when the
    // sheet has no active page.
    if (CQN_PropertyPage* page = m_sheet->GetActivePage()) {
        CQuillonBaseDlg::DoHelp(page->GetHelpType(), page->GetHelpTopic());
        return;
    }
    CQuillonBaseDlg::DoHelp(2, GetHelpTopic());
}

// Showing the page and creating its controls go together, so loadSheet can run through the pages
// to build them. A page that was not made is passed over, which leaves the current one showing.
void CInterfaceEditor::activate(int page) {
    if (CQN_PropertyPage* shown = Page(page)) {
        m_sheet->setCurrentWidget(shown);
        shown->EnsureCreated();
    }
}

bool CInterfaceEditor::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    const bool done = kestrel::guardedCatch(kEditorClass, u"OnInitDialog", [this] {
        // When the editor is opened on a named parameter, that parameter helps choose the context.
        // It must happen before loadSheet, which picks the first page from m_context. A name that
        // is not found is reported as such rather than as an error.
        if (!m_selectName.isEmpty() && m_collection != nullptr) {
            kestrel::iParameter* named = editorParameterOf(m_collection->find(m_selectName.c_str()));
            m_context = ifacerules::ResetEditContext(m_context, named != nullptr,
                                                     named != nullptr && CImplementationOptions::isUIImpl(*named));
        }
        const QString label = m_node.GetLabel() != nullptr ? m_node.GetLabel()->GetString() : appframe::toQString(m_node.GetName());
        setWindowTitle(appframe::toQString(ifacerules::EditorTitle(appframe::toWideString(label))));
        kestrel::Array<kestrel::WideString> stored;
        m_node.GetStringArrayPropertyForUI(VLT_ComponentHelp, stored);
        m_helpList = ifacerules::HelpListForEditing(stored);
        // The order matters from here on. The pages must exist before the order can be read from
        // their grids, and the write steps read from the pages. The results are written with
        // false, so they go back as loaded, without reading the controls.
        loadSheet();
        SyncParameterOrder();
        writeHelp();
        writeIconInfo();
        writeResults(false);
        // Taken after the write steps above, so whatever opening the editor rewrites in the node
        // is already in both snapshots and does not look like the user's change.
        m_node.SerializeToArray(m_nodeSnapshot, false);
        m_node.SerializeToArray(m_implementationSnapshot, true);
        // The editor can also reach parameters outside the node: those of the protocol around it
        // and those of the components inside it. Copies are kept so that OnCancel can put them
        // back and TakeOutsideEdits can tell what changed. m_innerDoc is set by loadSheet, so this
        // must follow it.
        if (CProtocolNode* parent = GetParentProtocolNode()) {
            keepOutsideCopy(parent->GetParameters());
        }
        if (m_innerDoc != nullptr) {
            kestrel::Array<CLinkNode*> inner;
            m_innerDoc->GetLinkNodes(inner);
            for (std::uint32_t i = 0; i < inner.getSize(); ++i) {
                keepOutsideCopy(inner[i]->GetParameters());
            }
        }
        AddAnchor(IDOK, 3);
        AddAnchor(IDCANCEL, 3);
        AddAnchor(IDHELP, 3);
        AddAnchor(m_sheet, 12);
        // The minimum width is set before the stored position is loaded, so a narrower stored size
        // cannot bring the dialog below the width its tabs need.
        fitTabs();
        LoadWindowPos(kestrel::WideString(kEditorPosition));
        // Selecting comes late because SyncParameterOrder reloads the grids. The buttons follow
        // the selected row and so are updated after it. If the context leads to no interface page,
        // nothing is selected.
        if (!m_selectName.isEmpty()) {
            if (CInterfaceBuilder* builder = Builder(ifacerules::SelectionPageOfContext(m_context))) {
                builder->Grid()->SelectCaption(appframe::toQString(m_selectName));
                builder->UpdateButtons();
            }
        }
        if (CQN_PropertyPage* first = m_sheet->GetActivePage()) {
            if (QWidget* focus = first->MainControl()) {
                focus->setFocus(Qt::OtherFocusReason);
            }
        }
    });
    return done;
}

void CInterfaceEditor::loadSheet() {
    // The slots used are 1 and 2 for the help page's two texts and 3 to 8 for the ports, each with
    // its types and then its comment. writeHelp fills the same slots, so a change of layout has to
    // be made in both.
    kestrel::Array<kestrel::WideString> help = m_helpList;
    m_helpPage = new CPurposeDescriptionPage(m_connection, help[1], help[2]);
    m_pages[ifacerules::kPageHelpText] = m_helpPage;
    CProtocolNode* parent = GetParentProtocolNode();
    // Null when the node is not a protocol; the list of inner components is then null too and
    // counts as empty when the pages are chosen.
    auto* protocol = dynamic_cast<CProtocolNode*>(&m_node);
    const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>* inner =
        protocol != nullptr ? protocol->GetComponents() : nullptr;
    const std::vector<int> kept = ifacerules::EditorPages(m_node.GetWyvNetDoc() != nullptr, m_node.IsProtocolNodeClass(),
                                                          inner != nullptr && inner->getSize() != 0);
    if (std::find(kept.begin(), kept.end(), int(ifacerules::kPagePortsAndIcon)) != kept.end()) {
        m_portsPage = new CPropPageDataTypes(m_node, m_iconManager);
        m_portsPage->Initialize(help[3], help[4], help[5], help[6], help[7], help[8]);
        m_pages[ifacerules::kPagePortsAndIcon] = m_portsPage;
    }
    if (std::find(kept.begin(), kept.end(), int(ifacerules::kPageIcon)) != kept.end()) {
        m_iconPage = new CPropPageIcons(m_node, m_iconManager);
        m_pages[ifacerules::kPageIcon] = m_iconPage;
    }
    if (std::find(kept.begin(), kept.end(), int(ifacerules::kPageResults)) != kept.end()) {
        m_resultsPage = new CPropPageResults(m_connection, m_node.GetComponentInfo());
        CLinkGridNode gridNode(m_node);
        m_resultsPage->Spec().LoadResultSpecFromNode(&gridNode);
        m_pages[ifacerules::kPageResults] = m_resultsPage;
    }
    if (std::find(kept.begin(), kept.end(), int(ifacerules::kPagePromote)) != kept.end()) {
        m_promotePage = new CPropPagePromote(m_connection, m_node, m_collection);
        // Relies on EditorPages keeping the promote page only for protocol nodes, as the pointer
        // is null for others. The document is stored as well as handed to the page, because
        // OnInitDialog later copies the parameters of the nodes in it.
        m_innerDoc = openInnerDocument(*protocol);
        m_promotePage->SetInnerDocument(m_innerDoc);
        m_promotePage->SetRefreshPages([this] { RefreshInterfacePages(); });
        m_pages[ifacerules::kPagePromote] = m_promotePage;
    }
    const struct {
        int page;
        int mode;
    } builders[] = {{ifacerules::kPageParameters, ifacerules::kModeParameters},
                    {ifacerules::kPageRuntime, ifacerules::kModeRuntime},
                    {ifacerules::kPageImplementation, ifacerules::kModeImplementation}};
    for (const auto& entry : builders) {
        // The grid's flags, the component and the parent are all set before the page is activated
        // below, because the rows load when the page is first shown and depend on them.
        auto* builder = new CInterfaceBuilder(m_connection, entry.mode);
        builder->Grid()->SetImplementationGrid(entry.page == ifacerules::kPageImplementation);
        builder->Grid()->SetRuntimeGrid(entry.page == ifacerules::kPageRuntime);
        builder->Grid()->SetOrderSync([this] { SyncParameterOrder(); });
        builder->SetComponent(m_node.GetComponentInfo(), m_collection);
        if (parent != nullptr) {
            builder->SetParentProtocol(parent->GetComponentInfo(), parent->GetParameters());
        }
        builder->SetRefreshPages([this] { RefreshInterfacePages(); });
        m_pages[entry.page] = builder;
    }
    for (const auto& [page, widget] : m_pages) {
        m_sheet->AddPage(widget, appframe::toQString(kestrel::WideString(ifacerules::PageText(page))));
    }
    // Activating a page creates its controls, and the last one activated stays in front, so the
    // context's page must close the list. The promote and results pages are not created here
    // unless the context names one of them, hence the HasWindow tests in RefreshInterfacePages.
    const int pages[] = {ifacerules::kPageHelpText, ifacerules::kPageIcon, ifacerules::kPagePortsAndIcon, ifacerules::kPageImplementation, ifacerules::kPageRuntime,
                         ifacerules::kPageParameters, ifacerules::PageOfContext(m_context)};
    for (const int page : pages) {
        activate(page);
    }
    // The context may ask for a page this node does not have; the Parameters page is made for any
    // node and stands in for it.
    if (Page(ifacerules::PageOfContext(m_context)) == nullptr) {
        activate(ifacerules::kPageParameters);
    }
}

void CInterfaceEditor::fitTabs() {
    // Up to eight tabs: the dialog is made wide enough to show every one of them.
    const int needed = m_sheet->GetTabCtrl()->sizeHint().width() + width() - m_sheet->width() + 8;
    if (needed > width()) {
        resize(needed, height());
    }
    setMinimumWidth(std::max(minimumWidth(), needed));
}

// Handed to the interface pages and the promote page as their refresh callback, so a command on
// one page shows on the others. Pages without a window yet are left alone. Buttons are updated
// after the reload because they depend on the selected row.
void CInterfaceEditor::RefreshInterfacePages() {
    for (const int page : {ifacerules::kPageParameters, ifacerules::kPageRuntime, ifacerules::kPageImplementation}) {
        if (CInterfaceBuilder* builder = Builder(page); builder != nullptr && builder->HasWindow()) {
            builder->Grid()->LoadGrid();
            builder->UpdateButtons();
        }
    }
    if (m_promotePage != nullptr && m_promotePage->HasWindow()) {
        m_promotePage->ReloadGrids();
    }
}

CWyvNetDoc* CInterfaceEditor::openInnerDocument(CProtocolNode& protocol) {
    CWyvNetDoc* holder = protocol.GetWyvNetDoc();
    if (holder == nullptr) {
        // The top-level protocol: its inside is the document it is the root of.
        return protocol.GetOwner();
    }
    // Opened only if it is not open already, the caller has not said that it is, and there is a
    // view to open it from. The node is hooked first because the opening call takes no node of its
    // own. The result can still be null, as OnInitDialog allows for.
    if (protocol.GetOpenSubprotocolDocument() == nullptr && !m_subprotocolOpen && holder->GetView() != nullptr) {
        holder->GetView()->SetHookedNode(&protocol);
        holder->GetView()->OpenSelectedSubProtocol(false);
    }
    return protocol.GetOpenSubprotocolDocument();
}

bool CInterfaceEditor::WritePromoted() {
    return kestrel::guarded(kEditorClass, u"WritePromoted", [this] {
        CInterfaceBuilder* parameters = Builder(ifacerules::kPageParameters);
        if (parameters == nullptr || m_collection == nullptr) {
            return false;
        }
        // Records from the Parameters page come first and those from Runtime after them, and they
        // are written in that order, so for a child named twice the Runtime record is applied
        // last.
        ifacepromo::Records records = parameters->Grid()->TakePendingPromotions();
        if (CInterfaceBuilder* runtime = Builder(ifacerules::kPageRuntime)) {
            for (ifacepromo::Record& record : runtime->Grid()->TakePendingPromotions()) {
                records.push_back(std::move(record));
            }
        }
        if (records.empty()) {
            return false;
        }
        // A record whose child is no longer in the collection is skipped. True therefore says that
        // there were records to write, not that each found its parameter.
        for (const ifacepromo::Record& record : records) {
            if (kestrel::iProperty* child = m_collection->find(record.child.c_str())) {
                ParameterUtil::UpdatePromotedParameter(child, record.value.c_str());
            }
        }
        return true;
    });
}

void CInterfaceEditor::ResetPromoteHighlights() {
    if (m_promotePage != nullptr) {
        m_promotePage->ResetComponentHighlights();
    }
}

// Brings the collection into the order the user sees: the rows of Parameters, then Runtime, then
// Implementation. It runs at opening, at OK and whenever a grid asks for it through its order
// callback.
void CInterfaceEditor::SyncParameterOrder() {
    kestrel::guarded(kEditorClass, u"SyncParameterOrder", [this] {
        if (m_collection == nullptr) {
            return;
        }
        std::vector<CInterfacePropertyGrid*> grids;
        for (const int page : {ifacerules::kPageParameters, ifacerules::kPageRuntime, ifacerules::kPageImplementation}) {
            if (CInterfaceBuilder* builder = Builder(page)) {
                grids.push_back(builder->Grid());
            }
        }
        kestrel::Array<kestrel::WideString> names;
        for (CInterfacePropertyGrid* grid : grids) {
            // The grids are expanded so that captions under closed groups are gathered too.
            // Recording is suspended meanwhile, so this expansion is not taken for the user's own,
            // and redrawing is off to hide it.
            grid->SetRedraw(false);
            grid->SetSuspendExpandRecording(true);
            grid->ExpandAll();
            for (const QString& caption : grid->RowCaptions()) {
                names.add(appframe::toWideString(caption));
            }
        }
        // Equal counts are taken to mean that the rows name the whole collection, which can then
        // be reordered in one call.
        if (names.getSize() == m_collection->getSize()) {
            m_collection->reorder(names, false);
        } else {
            // Otherwise the named parameters are brought to the front one at a time and the rest
            // stay behind them. With A, B, C, D in the collection and rows C, A, the result is C,
            // A, B, D. A caption not in the collection is skipped, though its position still
            // counts.
            for (std::uint32_t i = 0; i < names.getSize(); ++i) {
                const int at = m_collection->findIndex(names[i].c_str());
                if (at >= 0 && static_cast<std::uint32_t>(at) != i && i < m_collection->getSize()) {
                    m_collection->reorderProperty(static_cast<std::uint32_t>(at), i);
                }
            }
        }
        // The reload comes before recording resumes, so the rows' expansion while loading is not
        // recorded either.
        for (CInterfacePropertyGrid* grid : grids) {
            grid->LoadGrid();
            grid->SetRedraw(true);
            grid->SetSuspendExpandRecording(false);
        }
    });
}

void CInterfaceEditor::writeIconInfo() {
    kestrel::guarded(kEditorClass, u"WriteIconInfo", [this] {
        kestrel::WideString icon;
        // The icon page decides when there is one; the ports page is asked only in its absence.
        // With neither, nothing counts as chosen.
        const bool chosen = m_iconPage != nullptr ? m_iconPage->GetSelectedIconName(icon)
                                                  : m_portsPage != nullptr && m_portsPage->GetSelectedIconName(icon);
        // An empty name, or one that differs from the present icon only in letter case, leaves the
        // property untouched.
        if (chosen && !icon.isEmpty() &&
            !icon.equalsNoCase(m_node.GetIconName()) && m_collection != nullptr) {
            if (kestrel::iProperty* property = m_collection->find(VLT_ComponentIcon)) {
                property->setValue(icon.c_str());
            }
        }
    });
}

// Used both at opening and at OK. It begins from the stored list and replaces only slots 1 to 8,
// so the other slots stay as HelpListForWriting gives them.
void CInterfaceEditor::writeHelp() {
    kestrel::guarded(kEditorClass, u"WriteHelp", [this] {
        kestrel::Array<kestrel::WideString> stored;
        m_node.GetStringArrayPropertyForUI(VLT_ComponentHelp, stored);
        kestrel::Array<kestrel::WideString> list = ifacerules::HelpListForWriting(stored);
        kestrel::WideString summary = m_helpPage->GetPurpose();
        // Only the purpose loses its trailing blanks; the description is stored as the page gives
        // it.
        summary.trimRight();
        list[1] = summary;
        list[2] = m_helpPage->GetDescription();
        // The ports in the order input, pass, fail: types, then comment; kept as read without the page.
        for (int port = 0; port < 3; ++port) {
            // Port 0 uses slots 3 and 4, port 1 slots 5 and 6, port 2 slots 7 and 8.
            const std::uint32_t at = 3 + 2 * static_cast<std::uint32_t>(port);
            kestrel::WideString types;
            bool active = false;
            if (m_portsPage != nullptr && m_portsPage->ExtractPortTypes(port, types, active)) {
                list[at] = types;
                m_node.TurnOnPort(port, active);
            } else {
                // Without usable types from the page the list read at opening is kept, and the
                // port is neither turned on nor off. The comment below is decided separately, so
                // it can come from the page even when the types do not.
                list[at] = m_helpList[at];
            }
            list[at + 1] = m_portsPage != nullptr ? m_portsPage->ExtractPortComment(port) : m_helpList[at + 1];
        }
        // The list is stored as written; where it refers to other components' parameters, the
        // texts those references stand for go beside it, for the protocol's saved form and for
        // readers without a server.
        kestrel::Array<kestrel::WideString> resolved;
        const bool referenced =
            kestrel::util::resolveParameterValuesReferences(m_connection, VLT_ComponentHelp, list, resolved);
        // Written before the parameter is looked up, so the list is stored even when the lookup
        // below ends the method early.
        m_node.SetStringArrayPropertyForSystem(VLT_ComponentHelp, list);
        kestrel::iProperty* property = m_collection != nullptr ? m_collection->find(VLT_ComponentHelp) : nullptr;
        kestrel::iParameter* help = editorParameterOf(property);
        if (help == nullptr) {
            return;
        }
        if (referenced) {
            for (std::uint32_t i = 0; i < resolved.getSize(); ++i) {
                UIText::StandardizeForSystem(resolved[i]);
            }
            // The second test compares addresses, not contents: when both calls give the same
            // object, no separate resolved value is held and there is nothing to clear.
            help->setValueWithReferencesResolved(kestrel::StringArrayValue(resolved));
        } else if (!editorHasReference(list) && &help->getValueWithReferencesResolved() != &property->getRawValue()) {
            // The references are gone: texts resolved from them earlier no longer say what the
            // list says. While a reference cannot be resolved (no server) what was resolved stays.
            help->setValueWithReferencesResolved(kestrel::StringArrayValue());
        }
    });
}

void CInterfaceEditor::writeResults(bool fromPage) {
    kestrel::guarded(kEditorClass, u"WriteResults", [this, fromPage] {
        if (m_resultsPage == nullptr) {
            return;
        }
        // At opening the page has only just been loaded from the node, so its controls are not
        // read. At OK they must be read into the specification before it is written, or the user's
        // changes would be left out.
        if (fromPage) {
            m_resultsPage->ExtractDataFromGUI();
        }
        CLinkGridNode gridNode(m_node);
        m_resultsPage->Spec().WriteResultSpecToNode(&gridNode);
    });
}

// Needs a collection, which OnOK tests first. Only group array parameters are checked, and the
// search ends at the first one whose series names fail.
bool CInterfaceEditor::verifyParameterNames() {
    kestrel::WideString message;
    kestrel::WideString offender;
    for (std::uint32_t i = 0; i < m_collection->getSize(); ++i) {
        kestrel::iParameter* parameter = editorParameterOf(m_collection->get(i));
        if (parameter == nullptr || !kestrel::util::isGroupArrayType(parameter)) {
            continue;
        }
        if (!ParameterUtil::CheckSeriesParameterNames(m_collection, parameter, message, offender)) {
            message += u"\n\nWould you like to fix this error?";
            appframe::MessageBox question(QString(), appframe::toQString(message), QMessageBox::Yes | QMessageBox::No,
                                          appframe::MessageIcon::Information);
            if (question.exec(this).button != QMessageBox::Yes) {
                // Any answer but Yes accepts the names as they are and lets OK go on; later
                // parameters are then not checked or asked about.
                return true;
            }
            // Goes to the first page whose grid holds the offending parameter and selects it
            // there. The dialog stays open even if no grid has it, since false is returned either
            // way.
            for (const int page : {ifacerules::kPageParameters, ifacerules::kPageImplementation, ifacerules::kPageRuntime}) {
                CInterfaceBuilder* builder = Builder(page);
                if (builder != nullptr && builder->Grid()->findItem(appframe::toQString(offender)) != nullptr) {
                    m_sheet->setCurrentWidget(builder);
                    builder->Grid()->SelectCaption(appframe::toQString(offender));
                    builder->UpdateButtons();
                    break;
                }
            }
            return false;
        }
    }
    return true;
}

void CInterfaceEditor::OnOK() {
    try {
        // The order is brought up to date first, so the names are checked in the order on screen.
        // The check comes before the writes below, so going back to correct a name leaves help,
        // icon and results unwritten.
        SyncParameterOrder();
        if (m_collection != nullptr && !verifyParameterNames()) {
            return;
        }
        SaveWindowPos(kestrel::WideString(kEditorPosition));
        writeHelp();
        writeIconInfo();
        writeResults(true);
    } catch (kestrel::Exception& e) {
        // The dialog stays open: what was written so far is not a finished edit.
        e.appendCaughtAndThrownClass(kEditorClass, u"OnOk");
        ShowExceptionDialog(e);
        return;
    } catch (...) {
        // This path also returns without EndDialog, so an unknown exception is not taken for a
        // finished edit.
        kestrel::Exception::catchSevereClass(kEditorClass, u"OnOk");
        return;
    }
    EndDialog(IDOK);
}

void CInterfaceEditor::OnCancel() {
    SaveWindowPos(kestrel::WideString(kEditorPosition));
    // Puts back only the collections outside the node; the node's own is left out by
    // keepOutsideCopy and is not restored here.
    restoreOutsideCopies();
    EndDialog(IDCANCEL);
}

// The node's own collection is skipped, because the node snapshots cover it, and so is a null one.
// Must be called before the user can edit, as the copy stands for the state to return to.
void CInterfaceEditor::keepOutsideCopy(kestrel::iPropertyCollection* collection) {
    if (collection == nullptr || collection == m_collection) {
        return;
    }
    kestrel::Ptr<CParameterCollection> copy(CParameterCollection::newInstance());
    static_cast<kestrel::iPropertyCollection*>(copy.get())->assignFrom(collection, true);
    m_outsideCopies.push_back(OutsideCopy{collection, copy});
}

// Meant for after the edit. The function returned sets the changed outside collections to their
// state before the edit when called with true, and after it with false. It is empty when nothing
// changed, so callers must test it before calling.
std::function<void(bool)> CInterfaceEditor::TakeOutsideEdits() {
    struct Edit {
        kestrel::Ptr<kestrel::iPropertyCollection> target;
        kestrel::Ptr<CParameterCollection> before;
        kestrel::Ptr<CParameterCollection> after;
    };
    // Shared, because a std::function may be copied and its copies should use one list rather than
    // duplicate it.
    auto edits = std::make_shared<std::vector<Edit>>();
    kestrel::guardedCatch(kEditorClass, u"TakeOutsideEdits", [&] {
        for (const OutsideCopy& kept : m_outsideCopies) {
            // The present state is copied in the same way as the first one, so both sides of the
            // comparison have the same form. The copy then serves as the state to apply for false.
            kestrel::Ptr<CParameterCollection> after(CParameterCollection::newInstance());
            static_cast<kestrel::iPropertyCollection*>(after.get())->assignFrom(kept.target.get(), true);
            if (!editorSameBytes(editorCopyBytes(*kept.copy.get()), editorCopyBytes(*after.get()))) {
                edits->push_back(Edit{kept.target, kept.copy, after});
            }
        }
    });
    // Once taken, the copies are gone: a second call returns an empty function, and
    // restoreOutsideCopies has nothing left to put back.
    m_outsideCopies.clear();
    if (edits->empty()) {
        return {};
    }
    // Captures the list and not the editor, so it can be called after the dialog is gone; the
    // list's pointers hold the collections it writes to.
    return [edits](bool before) {
        for (const Edit& edit : *edits) {
            edit.target->assignFrom(static_cast<kestrel::iPropertyCollection*>((before ? edit.before : edit.after).get()),
                                    true);
        }
    };
}

void CInterfaceEditor::restoreOutsideCopies() {
    kestrel::guardedCatch(kEditorClass, u"RestoreOutsideCopies", [this] {
        for (const OutsideCopy& kept : m_outsideCopies) {
            kept.target->assignFrom(static_cast<kestrel::iPropertyCollection*>(kept.copy.get()), true);
        }
        // Dropped after restoring, so a later call cannot overwrite newer values with these.
        m_outsideCopies.clear();
    });
}
