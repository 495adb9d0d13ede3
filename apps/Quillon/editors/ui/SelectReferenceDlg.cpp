// CSelectReferenceDlg: the libraries read from the server, the three choices and the views.
#include "editors/ui/SelectReferenceDlg.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTabWidget>

#include "Farwire2/XmldbSoap.h"
#include "appframe/Text.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerList.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "editor/Qsci.h"
#include "editors/ui/KestrelScriptView.h"
#include "editors/ui/ViewHTML.h"
#include "grids/model/ParameterUtil.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Throw.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrel/iXML.h"
#include "kestrelCore/CatchProtocol.h"
#include "shell/model/ComponentLookups.h"
#include "shell/model/DialogUtils.h"

namespace {

// Lets the user pick a library, then a component, then for most kinds a parameter, shows the texts
// of that choice read-only, and turns it into a reference string. Loading the libraries starts a
// cascade in which the library step fills the components, the component step fills the parameters,
// and the last step fills the views. The member pointers for the chosen library, component and
// parameter are the shared state, and each step clears its own before searching again. The
// selection in reference::Remembered() preselects entries on opening and is rewritten on OK. Views
// must exist before libraries are loaded, because the cascade ends by writing to them.
constexpr const char16_t* kReferenceClass = u"CSelectReferenceDlg";
constexpr const char16_t* kReferencePlacement = u"SelectReferenceDialogPosition";
constexpr const char16_t* kLibraryList = u"CompLib";

// Looks the property up by name and copies its value as text. A component without that property
// raises the null-dereference exception instead of giving an empty string, so use this only for
// properties a component must have.
kestrel::WideString textOfParameter(const kestrel::iComponentInfo& component, const char16_t* name) {
    const kestrel::iProperty* property = component.getParameterValues()->find(name);
    if (property == nullptr) {
        kestrel::throwNullDereference();
    }
    kestrel::WideString text;
    property->getValue().getString(text);
    return text;
}

// A null property, as find gives for an unknown name, passes through as null, so callers can chain
// the lookup without a check of their own.
kestrel::iParameter* parameterOfProperty(kestrel::iProperty* property) {
    return property != nullptr ? static_cast<kestrel::iParameter*>(property->getAs(kestrel::iParameter::Tag())) : nullptr;
}

// The database paths the server's library list names, in order.
kestrel::Array<kestrel::WideString> libraryPaths(CXmldbSoap& database) {
    kestrel::Array<kestrel::WideString> paths;
    kestrel::Array<unsigned char> bytes;
    database.GetDataObject(kLibraryList, bytes);
    // With no bytes there is nothing to parse, and the caller gets an empty list rather than a
    // parse error.
    if (bytes.getSize() == 0) {
        return paths;
    }
    // The object stays held by made until the function returns, because reader is only a plain
    // pointer to one of its interfaces.
    kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(VLT_XMLReaderFunctionsTag));
    auto* reader = static_cast<kestrel::iXMLReaderFunctions*>(made->getAs(kestrel::iXMLReaderFunctions::Tag()));
    if (reader == nullptr) {
        kestrel::throwNullDereference();
    }
    kestrel::Ptr<kestrel::iPropertyCollection> list;
    reader->ReadXMLFromBuffer(bytes, list, false, true);
    // The collection can still be null after reading, so the condition tests it before asking for
    // its size, and the loop then runs zero times.
    for (std::uint32_t i = 0; list.get() != nullptr && i < list->getSize(); ++i) {
        kestrel::WideString path;
        list->get(i)->getValue().getString(path);
        paths.add(path);
    }
    return paths;
}

// A read-only view of the kind's texts: styled, wrapped, without folding or line numbers.
CScintillaView* makeView(CScintillaView* view) {
    view->InitializeEditor(false);
    view->SetWordWrap(true);
    view->ShowFolding(false);
    view->ShowLineNumbers(false);
    view->SendScintilla(QsciScintillaBase::SCI_SETREADONLY, 1);
    return view;
}

// Sets the script type before makeView initialises the editor. CreateViews passes 1 for
// validation, 2 for enabling and 3 for legal values scripts.
CScintillaView* makeScriptView(int scriptType) {
    auto* view = new CKestrelScriptView();
    view->SetScriptType(scriptType);
    return makeView(view);
}

}  // namespace

// Builds the fixed controls and connects them, but neither contacts the server nor creates the
// views, both of which wait for OnInitDialog. The combos and the list are still empty when the
// signals are connected, so no handler runs from here.
CSelectReferenceDlg::CSelectReferenceDlg(int kind, const kestrel::WideString& defaultName,
                                         const kestrel::WideString& currentReference, QWidget* parent)
    : CQuillonBaseDlg(901, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper | StyleNoErase),
      m_kind(kind),
      m_defaultName(defaultName),
      m_currentReference(currentReference) {
    setWindowTitle(QStringLiteral("Select Parameter Reference"));
    SetTemplateSize(420, 240);
    m_description = new QLabel(this);
    m_description->setWordWrap(true);
    // Rectangles are x, y, width and height in dialog units. The right edge falls at 7 + 406 =
    // 413, leaving a margin of 7 in the width of 420; the tabs (164 + 249) and the Help button
    // (363 + 50) end at 413 too.
    m_description->setGeometry(DluRect(7, 7, 406, 24));
    SetDialogItemId(m_description, IDC_DESCRIPTION);
    auto* libraryLabel = new QLabel(QStringLiteral("Library:"), this);
    libraryLabel->setGeometry(DluRect(7, 36, 150, 8));
    m_libraryCombo = new QComboBox(this);
    m_libraryCombo->setGeometry(DluRect(7, 45, 150, 12));
    SetDialogItemId(m_libraryCombo, IDC_LIBRARIES);
    libraryLabel->setBuddy(m_libraryCombo);
    auto* componentLabel = new QLabel(QStringLiteral("Component:"), this);
    componentLabel->setGeometry(DluRect(7, 61, 150, 8));
    m_componentCombo = new QComboBox(this);
    m_componentCombo->setGeometry(DluRect(7, 70, 150, 12));
    SetDialogItemId(m_componentCombo, IDC_COMPONENTS);
    componentLabel->setBuddy(m_componentCombo);
    m_parametersLabel = new QLabel(QStringLiteral("Parameter:"), this);
    m_parametersLabel->setGeometry(DluRect(7, 86, 150, 8));
    SetDialogItemId(m_parametersLabel, IDC_PARAMETERS_LABEL);
    m_parameterList = new QListWidget(this);
    m_parameterList->setGeometry(DluRect(7, 95, 150, 118));
    SetDialogItemId(m_parameterList, IDC_PARAMETERS);
    m_viewLabel = new QLabel(this);
    m_viewLabel->setGeometry(DluRect(164, 36, 249, 8));
    SetDialogItemId(m_viewLabel, IDC_VIEW_LABEL);
    m_tabs = new QTabWidget(this);
    // Ends at 45 + 168 = 213, level with the parameter list (95 + 118), which leaves 7 units above
    // the button row at 220.
    m_tabs->setGeometry(DluRect(164, 45, 249, 168));
    SetDialogItemId(m_tabs, IDC_TABS);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(249, 220, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(306, 220, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(363, 220, 50, 14));
    // These signals serve changes made by the user. When the code fills a control it blocks that
    // control's signals and calls the next handler directly, so each step runs once and only after
    // the control is complete.
    connect(m_libraryCombo, &QComboBox::currentIndexChanged, this, [this] { OnLibraryChange(); });
    connect(m_componentCombo, &QComboBox::currentIndexChanged, this, [this] { OnComponentChange(); });
    connect(m_parameterList, &QListWidget::currentRowChanged, this, [this] { OnParameterChange(); });
}

CSelectReferenceDlg::~CSelectReferenceDlg() = default;

// The order of the steps matters: the remembered selection is settled first, then the views are
// made, then the libraries are loaded, and the layout comes last.
bool CSelectReferenceDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    catchForWindow(kReferenceClass, u"OnInitDialog", [&] {
        // Set before CreateViews, which replaces this text for a kind that lists no parameters.
        m_description->setText(QStringLiteral(
            "To select a parameter to reference, first select a library protocol, then a component from the library, "
            "then a parameter from the component.\nThe area on the right will display the referenced value."));
        // Has to come before LoadLibraries, since the library, component and parameter steps all
        // compare their entries with Remembered() to choose the starting row.
        reference::TakeCurrentReference(m_currentReference, m_defaultName, reference::Remembered());
        CreateViews();
        setWindowTitle(appframe::toQString(reference::Title(m_kind)));
        m_viewLabel->setText(QString::fromUtf16(reference::ViewLabel(m_kind)));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Override cursors form a stack in Qt, so the one pushed above needs exactly one pop.
        // Doing it in a destructor restores the cursor also when loading throws.
        struct CursorBack {
            ~CursorBack() { QApplication::restoreOverrideCursor(); }
        } cursorBack;
        LoadLibraries();
        AddAnchor(IDC_DESCRIPTION, 4);
        AddAnchor(IDOK, 3);
        AddAnchor(IDCANCEL, 3);
        AddAnchor(IDHELP, 3);
        AddAnchor(IDC_PARAMETERS, 8);
        AddAnchor(IDC_TABS, 12);
        LoadWindowPos(kestrel::WideString(kReferencePlacement));
        // A single view has no anchor of its own, so it takes the place of the tabs once the
        // window has its restored size.
        PlaceSingleView();
    });
    return true;
}

// Creates the views that m_kind needs: one for a single text, five for a whole parameter, none for
// any other value such as 0. The order in m_views is a contract with ShowTexts, which pairs texts
// and views by index.
void CSelectReferenceDlg::CreateViews() {
    switch (m_kind) {
    case reference::kParameterHelp:
    case reference::kComponentHelp:
        m_views.push_back(makeView(new CViewHTML()));
        break;
    case reference::kEnableScript:
        m_views.push_back(makeScriptView(2));
        break;
    case reference::kValidationScript:
        m_views.push_back(makeScriptView(1));
        break;
    case reference::kLegalValuesScript:
        m_views.push_back(makeScriptView(3));
        break;
    case reference::kParameter: {
        const char* names[] = {"Help", "Legal Values", "Validation Script", "Enable Script", "Legal Values Script"};
        // Keep this order in step with names above and with the five texts OnParameterChange
        // passes for this kind. Index 1, for example, is the plain legal values view and must
        // receive the legal values string.
        m_views = {makeView(new CViewHTML()), makeView(new CScintillaView()), makeScriptView(1), makeScriptView(2),
                   makeScriptView(3)};
        for (std::size_t i = 0; i < m_views.size(); ++i) {
            m_tabs->addTab(m_views[i], QString::fromLatin1(names[i]));
            // The editor inside the view takes the keys: it is what a screen reader names.
            m_views[i]->focusProxy()->setAccessibleName(QString::fromLatin1(names[i]));
        }
        m_tabs->setCurrentIndex(0);
        break;
    }
    default:
        break;
    }
    // Handles both no views and five views. The tabs stay visible only for the whole parameter;
    // with no views an empty tab frame would remain otherwise.
    if (m_views.size() != 1) {
        m_tabs->setVisible(m_kind == reference::kParameter);
        return;
    }
    // One view stands where the tabs would.
    m_views[0]->setParent(this);
    // Giving a widget a new parent leaves it hidden in Qt, so it must be shown explicitly.
    m_views[0]->show();
    m_tabs->hide();
    // Without a parameter step the list and its label have no use, and the instructions are
    // reworded to stop at the component.
    if (!reference::ListsParameters(m_kind)) {
        m_parameterList->hide();
        m_parametersLabel->hide();
        m_description->setText(QStringLiteral(
            "To select a component to reference, first select a library protocol, then a component from the "
            "library.\nThe area on the right will display the referenced component help."));
    }
}

// Copies the rectangle of the hidden tab widget, which thus serves as the layout placeholder. It
// does nothing with zero or five views, so it can also be called from a resize that comes before
// CreateViews.
void CSelectReferenceDlg::PlaceSingleView() {
    if (m_views.size() == 1) {
        // Both widgets are children of the dialog, so the rectangle needs no conversion of
        // coordinates.
        m_views[0]->setGeometry(m_tabs->geometry());
    }
}

void CSelectReferenceDlg::resizeEvent(QResizeEvent* event) {
    // The base class handles the resize first, so that the tabs' rectangle is read after the
    // anchors have been applied.
    CQuillonBaseDlg::resizeEvent(event);
    PlaceSingleView();
}

// Reads the library list through the first server connection and keeps each library that loads as
// a protocol. Row n of the combo must always match m_libraries[n], because OnLibraryChange uses
// the row as an index.
void CSelectReferenceDlg::LoadLibraries() {
    const kestrel::Ptr<CQNServerConnection> connection =
        CQNServerList::GetInstance().GetCount() > 0 ? CQNServerList::GetInstance().GetServerConnection(0)
                                                    : kestrel::Ptr<CQNServerConnection>();
    // Without a connection the combos and the list stay empty, and GetReferenceString then gives
    // an empty string.
    if (connection.get() == nullptr) {
        return;
    }
    const RemoteXmldbHolder database(connection.get());
    const kestrel::Array<kestrel::WideString> paths = libraryPaths(database.get());
    // The first library is taken when none matches the remembered one.
    int selected = 0;
    // Adding the first item to an empty combo makes it current and would emit the change signal,
    // running the cascade before that library is in m_libraries.
    const QSignalBlocker quiet(m_libraryCombo);
    for (std::uint32_t i = 0; i < paths.getSize(); ++i) {
        Library library;
        bool loaded = false;
        try {
            loaded = CComponentLookups::GetComponentInfoFromDb(database.get(), paths[i].c_str(), -1, false, false, false,
                                                               library.component);
        } catch (kestrel::Exception& error) {
            // A library that does not load is left out; the others still serve.
            error.catchClass(kReferenceClass, u"OnInitDialog");
        }
        // The protocol is a plain pointer to an interface of the component, so Library keeps both
        // together and the counted component pointer keeps the protocol alive.
        library.protocol = loaded && library.component.get() != nullptr
                               ? static_cast<kestrel::iProtocolInfo*>(library.component->getAs(kestrel::iProtocolInfo::Tag()))
                               : nullptr;
        // Skipping before addItem and push_back keeps rows and vector aligned. If the second of
        // three paths fails, the first and third libraries get rows 0 and 1.
        if (library.protocol == nullptr) {
            continue;
        }
        library.guid = textOfParameter(*library.component, VLT_ComponentGUID);
        if (library.guid.equalsNoCase(reference::Remembered().library)) {
            // The size before push_back is the index this library is about to get.
            selected = static_cast<int>(m_libraries.size());
        }
        m_libraryCombo->addItem(QString::fromUtf16(library.component->getName()));
        m_libraries.push_back(library);
    }
    m_libraryCombo->setCurrentIndex(m_libraries.empty() ? -1 : selected);
    // Called directly because signals are still blocked here. It also runs when no library was
    // loaded, which leaves the later steps cleared.
    OnLibraryChange();
}

// Resolves the library from the combo row, refills the components and then always goes on to the
// component step, so that no component of the previous library stays selected.
void CSelectReferenceDlg::OnLibraryChange() {
    catchForWindow(kReferenceClass, u"OnSelchangeLibrary", [&] {
        m_library = nullptr;
        const QSignalBlocker quiet(m_componentCombo);
        m_componentCombo->clear();
        const int index = m_libraryCombo->currentIndex();
        if (index >= 0 && static_cast<std::size_t>(index) < m_libraries.size()) {
            // Points into m_libraries, which is filled completely before this handler first runs
            // and is not changed afterwards; growing the vector later would leave this pointer
            // dangling.
            m_library = &m_libraries[static_cast<std::size_t>(index)];
            int selected = 0;
            const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& components = m_library->protocol->getComponents();
            for (std::uint32_t i = 0; i < components.getSize(); ++i) {
                const kestrel::WideString name = textOfParameter(*components[i], VLT_ComponentDisplayName);
                // The remembered name is compared without regard to case, and the first component
                // is selected when nothing matches.
                if (name.equalsNoCase(reference::Remembered().component)) {
                    selected = static_cast<int>(i);
                }
                m_componentCombo->addItem(appframe::toQString(name));
            }
            m_componentCombo->setCurrentIndex(m_componentCombo->count() > 0 ? selected : -1);
        }
    });
    OnComponentChange();
}

// Finds the component by its shown name, then either shows its help at once or fills the parameter
// list and hands over to OnParameterChange, depending on the kind.
void CSelectReferenceDlg::OnComponentChange() {
    catchForWindow(kReferenceClass, u"OnSelchangeComponent", [&] {
        // Both pointers may belong to the previous component, so they are dropped before anything
        // below can return early.
        m_component = nullptr;
        m_parameter = nullptr;
        const QSignalBlocker quiet(m_parameterList);
        m_parameterList->clear();
        const kestrel::WideString chosen = appframe::toWideString(m_componentCombo->currentText());
        const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>* components =
            m_library != nullptr ? &m_library->protocol->getComponents() : nullptr;
        for (std::uint32_t i = 0; components != nullptr && i < components->getSize() && m_component == nullptr; ++i) {
            // Compares names without regard to case; the loop ends at the first match.
            if (textOfParameter(*(*components)[i], VLT_ComponentDisplayName).equalsNoCase(chosen)) {
                m_component = (*components)[i].get();
            }
        }
        if (m_component == nullptr) {
            // An empty list of texts blanks every view. The return leaves only the lambda, so the
            // check at the end of the method still runs.
            ShowTexts({});
            return;
        }
        kestrel::iPropertyCollection* parameters = m_component->getParameterValues();
        if (!reference::ListsParameters(m_kind)) {
            kestrel::iProperty* help = parameters->find(VLT_ComponentHelp);
            m_parameter = parameterOfProperty(help);
            kestrel::Array<kestrel::WideString> elements;
            if (help != nullptr) {
                help->getValue().getArray(elements);
            }
            // The help text is the third element of the property's array. An array with two
            // elements or fewer, or a component without the property, shows an empty text.
            ShowTexts({elements.getSize() > 2 ? elements[2] : kestrel::WideString(u"")});
            return;
        }
        // Two passes put the parameters accepted by filter 1 ahead of those accepted by filter 2,
        // each group in collection order. If A passes only 2 while B and C pass only 1, the list
        // reads B, C, A.
        for (unsigned filter : {1u, 2u}) {
            for (std::uint32_t i = 0; i < parameters->getSize(); ++i) {
                if (ParameterUtil::FilterParameter(parameters->get(i), filter) != nullptr) {
                    m_parameterList->addItem(QString::fromUtf16(parameters->get(i)->getName()));
                }
            }
        }
        // This flag matches the whole string without regard to case, like the comparisons for
        // library and component.
        const QList<QListWidgetItem*> remembered =
            m_parameterList->findItems(appframe::toQString(reference::Remembered().parameter), Qt::MatchFixedString);
        // Falls back to the first row, or to -1 for an empty list.
        m_parameterList->setCurrentRow(remembered.isEmpty() ? (m_parameterList->count() > 0 ? 0 : -1)
                                                            : m_parameterList->row(remembered.front()));
    });
    // Must be skipped for component help: the parameter list is empty there, so OnParameterChange
    // would reset m_parameter and blank the help just shown.
    if (reference::ListsParameters(m_kind)) {
        OnParameterChange();
    }
}

// Resolves the list row to a parameter and shows the texts its kind calls for. The search goes by
// name because the filter passes reorder the list, so a row is not an index into the collection.
void CSelectReferenceDlg::OnParameterChange() {
    catchForWindow(kReferenceClass, u"OnSelchangeParameter", [&] {
        m_parameter = nullptr;
        QListWidgetItem* row = m_parameterList->currentItem();
        kestrel::iPropertyCollection* parameters = m_component != nullptr ? m_component->getParameterValues() : nullptr;
        for (std::uint32_t i = 0; row != nullptr && parameters != nullptr && i < parameters->getSize() && m_parameter == nullptr; ++i) {
            if (kestrel::WideString(parameters->get(i)->getName()).equalsNoCase(appframe::toWideString(row->text()))) {
                // A property with the right name but no parameter interface leaves this null, and
                // the search goes on.
                m_parameter = parameterOfProperty(parameters->get(i));
            }
        }
        if (m_parameter == nullptr) {
            ShowTexts({});
            return;
        }
        // A parameter may have no such text; null then becomes an empty string.
        const auto text = [](const char16_t* t) { return kestrel::WideString(t != nullptr ? t : u""); };
        switch (m_kind) {
        case reference::kParameterHelp:
            ShowTexts({text(m_parameter->getHelp())});
            break;
        case reference::kEnableScript:
            ShowTexts({text(m_parameter->getEnablingScript())});
            break;
        case reference::kValidationScript:
            ShowTexts({text(m_parameter->getValidationScript())});
            break;
        case reference::kLegalValuesScript:
            ShowTexts({text(m_parameter->getLegalValuesScript())});
            break;
        case reference::kParameter: {
            kestrel::WideString legal;
            DialogUtils::GetLegalValuesAsString(m_parameter->getStaticLegalValues(), legal);
            // The five texts follow the tab order set in CreateViews.
            ShowTexts({text(m_parameter->getHelp()), legal, text(m_parameter->getValidationScript()),
                       text(m_parameter->getEnablingScript()), text(m_parameter->getLegalValuesScript())});
            break;
        }
        default:
            break;
        }
    });
}

// Loops over the views rather than the texts, so views beyond the last text are emptied. With five
// views and no texts, all five are blanked and nothing of the previous choice remains.
void CSelectReferenceDlg::ShowTexts(const std::vector<kestrel::WideString>& texts) {
    for (std::size_t i = 0; i < m_views.size(); ++i) {
        CScintillaView* view = m_views[i];
        // Scintilla ignores changes to a read-only document, including those made by the program,
        // so the flag is lifted for the replacement and set again below.
        view->SendScintilla(QsciScintillaBase::SCI_SETREADONLY, 0);
        view->SetText(i < texts.size() ? texts[i] : kestrel::WideString(u""));
        // Drops the undo record of the replacement, so texts of earlier choices do not pile up in
        // the history.
        view->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        view->SendScintilla(QsciScintillaBase::SCI_SETREADONLY, 1);
    }
}

// Gives the library's GUID, not the name shown in the combo. Like the two methods below, it
// returns false when nothing is chosen and still overwrites the output.
bool CSelectReferenceDlg::GetCurrentLibraryName(kestrel::WideString& guid) const {
    guid = m_library != nullptr ? m_library->guid : kestrel::WideString(u"");
    return m_library != nullptr;
}

bool CSelectReferenceDlg::GetCurrentComponentName(kestrel::WideString& name) const {
    name = appframe::toWideString(m_componentCombo->currentText());
    return m_componentCombo->currentIndex() >= 0;
}

bool CSelectReferenceDlg::GetCurrentParameterName(kestrel::WideString& name) const {
    const QListWidgetItem* row = m_parameterList->currentItem();
    name = row != nullptr ? appframe::toWideString(row->text()) : kestrel::WideString(u"");
    return row != nullptr;
}

// Collects the parts in order and stops at the first one missing. A name in a control is not
// enough: the component, and the parameter where the kind lists them, must also have been resolved
// to an object. For component help the parameter part stays empty.
kestrel::WideString CSelectReferenceDlg::GetReferenceString(bool full) const {
    return kestrel::guarded(kReferenceClass, u"GetReferenceString", [&] {
        reference::Selection chosen;
        if (!GetCurrentLibraryName(chosen.library) || !GetCurrentComponentName(chosen.component) ||
            m_component == nullptr) {
            return kestrel::WideString(u"");
        }
        if (reference::ListsParameters(m_kind) && (!GetCurrentParameterName(chosen.parameter) || m_parameter == nullptr)) {
            return kestrel::WideString(u"");
        }
        return reference::ReferenceText(chosen, m_kind, full);
    });
}

// Reads the controls before the base class closes the dialog. The getters write straight into the
// shared selection, so a part that is not chosen is remembered as empty; for component help that
// is the parameter.
void CSelectReferenceDlg::OnOK() {
    catchForWindow(kReferenceClass, u"OnOk", [&] {
        SaveWindowPos(kestrel::WideString(kReferencePlacement));
        reference::Selection& remembered = reference::Remembered();
        GetCurrentLibraryName(remembered.library);
        GetCurrentComponentName(remembered.component);
        GetCurrentParameterName(remembered.parameter);
    });
    CQuillonBaseDlg::OnOK();
}

// Keeps the window position, but does not write the current choice to Remembered().
void CSelectReferenceDlg::OnCancel() {
    catchForWindow(kReferenceClass, u"OnCancel", [&] { SaveWindowPos(kestrel::WideString(kReferencePlacement)); });
    CQuillonBaseDlg::OnCancel();
}

void CSelectReferenceDlg::DoHelp() {
    // Calls the base overload with two arguments, which the using-declaration in the class keeps
    // visible beside this override.
    CQuillonBaseDlg::DoHelp(2, kestrel::WideString(u"user\\ui\\dialogs\\select_reference_dialog.htm"));
}
