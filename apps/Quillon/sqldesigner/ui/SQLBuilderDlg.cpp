// SQLBuilderDlg: construction, start-up, what the panes ask of it, Apply, Reset All and closing.
#include "sqldesigner/ui/SQLBuilderDlg.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include "appframe/Application.h"
#include "appframe/IdlePass.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "appframe/WaitCursor.h"
#include "connection/model/ServerConnection.h"
#include "core/model/RegistryKeys.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "dialogs/ui/DialogAnchorLayout.h"
#include "kestrelCore/CatchProtocol.h"
#include "sqldesigner/model/SQLParser.h"
#include "sqldesigner/ui/SQLConditionalView.h"
#include "sqldesigner/ui/SQLResultView.h"
#include "sqldesigner/ui/SQLSplitterWnd.h"
#include "sqldesigner/ui/SQLTableView.h"
#include "sqldesigner/ui/SQLTextPane.h"
#include "sqldesigner/ui/SQLTreeView.h"
#include "zqcore/Settings.h"

namespace {

const char16_t* const kBuilderClass = u"SQLBuilderDlg";
const char16_t* const kSettingsSection = u"SQLBuilderSettings";
const char16_t* const kWindowPosition = u"SQLBuilderWinPos";

const char16_t* builderUnits(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

kestrel::WideString settingsKey() { return CQNRegistryKeys::GetInstance().GetSectionKey(kSettingsSection); }

int readSettingNumber(const char16_t* name, int fallback) {
    zqSettingValue value;
    if (!zqSettings::GetValue(settingsKey().c_str(), name, value) || value.type != zqSettingValue::Type::Int32) {
        return fallback;
    }
    return static_cast<int>(value.number);
}

void writeSettingNumber(const char16_t* name, int number) {
    zqSettings::SetValue(settingsKey().c_str(), name, zqSettingValue::ofInt32(number));
}

// A read-only hint above a pane, sized to its text.
QLabel* hintLabel(QWidget* parent, int id, const QString& text) {
    auto* label = new QLabel(text, parent);
    SetDialogItemId(label, id);
    label->adjustSize();
    return label;
}

}  // namespace

SQLBuilderDlg::SQLBuilderDlg(SQLBuilderInputs inputs, QWidget* parent)
    : CQuillonBaseDlg(IDD, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper | StyleNoErase),
      m_connection(inputs.connection),
      m_queryType(builderUnits(inputs.queryType)),
      m_dataSource(sqlbuilder::EffectiveDataSource(inputs.dataSource, inputs.userName, inputs.password)),
      m_authentication(builderUnits(inputs.authentication)),
      m_userName(builderUnits(inputs.userName)),
      m_password(builderUnits(inputs.password)),
      m_initialSql(builderUnits(inputs.initialSql)),
      m_protocolScope(std::move(inputs.protocolScope)),
      m_globals(inputs.globals),
      m_logOnUser(builderUnits(inputs.logOnUser)),
      m_loggedOnCredentials(sqlbuilder::UsesLoggedOnCredentials(inputs.authentication)),
      m_parser(inputs.parser),
      m_conditionTarget(inputs.parser != nullptr ? std::make_unique<SQLParserConditionTarget>(*inputs.parser) : nullptr),
      m_state(sqlbuilder::SQLGraphicsModeParameter(inputs.parameters), inputs.sql) {
    setWindowTitle(QStringLiteral("SQL Builder"));
    SetTemplateSize(520, 330);
    m_cacheUsable = m_parser != nullptr && m_parser->GetTables().getSize() > 1;

    m_frame = new QFrame(this);
    m_frame->setGeometry(DluRect(7, 14, 506, 286));
    m_frame->hide();
    SetDialogItemId(m_frame, IDC_FRAME);
    m_hintTables = hintLabel(this, IDC_HINT_TABLES, QStringLiteral("Drag tables from table view in the pane to the left."));
    m_hintWhere = hintLabel(this, IDC_HINT_WHERE, QStringLiteral("Construct a where clause to qualify your SQL statement."));
    m_warning = hintLabel(this, IDC_WARNING,
                          QStringLiteral("Warning: the edited SQL is no longer compatible with graphical mode."));
    QPalette red = m_warning->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_warning->setPalette(red);
    m_warning->hide();

    m_execute = AddButton(IDC_EXECUTE, QStringLiteral("Execute SQL"), DluRect(90, 308, 56, 14));
    m_options = AddButton(IDC_OPTIONS, QStringLiteral("Options..."), DluRect(150, 308, 50, 14));
    m_resetAll = AddButton(IDC_RESET_ALL, QStringLiteral("Reset All"), DluRect(204, 308, 50, 14));
    m_ok = AddButton(IDOK, QStringLiteral("OK"), DluRect(258, 308, 50, 14), true);
    m_cancel = AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(312, 308, 50, 14));
    m_apply = AddButton(IDC_APPLY, QStringLiteral("Apply"), DluRect(366, 308, 50, 14));
    m_help = AddButton(IDHELP, QStringLiteral("Help"), DluRect(420, 308, 50, 14));
    connect(m_execute, &QPushButton::clicked, this, [this] { OnExecutesql(); });
    connect(m_options, &QPushButton::clicked, this,
            [this] { catchForWindow(kBuilderClass, u"OnOptions", [&] { OnOptions(); }); });
    connect(m_resetAll, &QPushButton::clicked, this,
            [this] { catchForWindow(kBuilderClass, u"OnResetAll", [&] { OnResetAll(); }); });
    connect(m_apply, &QPushButton::clicked, this,
            [this] { catchForWindow(kBuilderClass, u"OnApply", [&] { OnApplyButton(); }); });
    m_timer.setInterval(kTimerPeriodMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnProtocolTimer(); });
    // The buttons follow the state after whatever happened, in the program's update pass.
    if (auto* application = appframe::Application::instance()) {
        application->idlePass().add(this, [this] { UpdateCommandStates(); });
    }
}

SQLBuilderDlg::~SQLBuilderDlg() {
    // A run still working is stopped on the server before the dialog's state goes.
    DeleteSQLProtocol();
    if (m_parser != nullptr) {
        m_parser->SetOwner(nullptr);
    }
    // The panes go before the diagram document they show.
    if (m_tree != nullptr) {
        m_tree->SetDiagram(nullptr);
    }
    m_diagram.reset();
    delete m_outer;
    m_outer = nullptr;
}

void SQLBuilderDlg::readSettings() {
    m_ownerOnly = readSettingNumber(u"ShowOwnerOnly", 0) == 1;
    m_ownerHierarchy = readSettingNumber(u"ShowOwnerHierarchy", 0) == 1;
    m_maxRows = readSettingNumber(u"MaxRows", 10);
}

void SQLBuilderDlg::writeSettings() {
    writeSettingNumber(u"ShowOwnerOnly", m_ownerOnly ? 1 : 0);
    writeSettingNumber(u"ShowOwnerHierarchy", m_ownerHierarchy ? 1 : 0);
    writeSettingNumber(u"MaxRows", m_maxRows);
}

void SQLBuilderDlg::createPanes() {
    // Panes are made without a parent: a splitter would take a child of its own as a pane of its own.
    m_outer = new CSQLSplitterWnd(1, 2, this);
    m_outer->SetOwner(this);
    m_tree = new CSQLTreeView();
    m_tree->SetOwner(this);
    m_tree->setIconSize(QSize(16, 16));
    m_outer->SetPane(0, 0, m_tree);
    m_right = new CSQLSplitterWnd(2, 1);
    m_outer->SetPane(0, 1, m_right);
    m_top = new CSQLSplitterWnd(1, 2);
    m_top->SetOwner(this);
    m_right->SetPane(0, 0, m_top);
    m_diagram = std::make_unique<CSQLTableView>();
    m_diagram->SetOwner(this);
    m_diagram->SetSchemaTree(m_tree);
    m_tree->SetDiagram(m_diagram.get());
    m_diagramDoc = std::make_unique<CSQLTableDoc>();
    m_diagramDoc->SetDocumentSize(QSize(3000, 2000));
    m_diagram->SetDocument(m_diagramDoc.get());
    m_top->SetPane(0, 0, m_diagram->widget());
    m_where = new CSQLConditionalView();
    m_where->SetOwner(this);
    m_top->SetPane(0, 1, m_where);
    m_textPane = sqltextpane::Make(nullptr);
    if (m_textPane != nullptr) {
        m_textWidget = m_textPane->Widget();
        m_textPane->SetOwner(this);
        m_textPane->InitializeLexer(false);
        connect(&m_textPane->TextNotice(), &CSQLTextNotice::textChanged, this, [this] { OnScintillaChanged(); });
    } else {
        m_textWidget = new QWidget();
    }
    m_right->SetPane(1, 0, m_textWidget);
}

bool SQLBuilderDlg::OnInitDialog() {
    const appframe::WaitCursor wait;
    CQuillonBaseDlg::OnInitDialog();
    catchForWindow(kBuilderClass, u"OnInitDialog", [&] {
        m_connected = !m_dataSource.isEmpty();
        if (m_connected) {
            setWindowTitle(QStringLiteral("Connected to ") + appframe::toQString(m_dataSource));
        }
        for (int id : {IDC_EXECUTE, IDC_OPTIONS, IDC_RESET_ALL, IDOK, IDCANCEL, IDC_APPLY, IDHELP}) {
            AddAnchor(id, 2);
        }
        AddAnchor(IDC_FRAME, 4 | 8);
        readSettings();
        if (m_parser != nullptr && m_parser->m_showOwnerOnly != m_ownerOnly) {
            m_cacheUsable = false;
        }
        createPanes();
        setEditorText(kestrel::WideString(builderUnits(m_state.outputSql)));
        if (m_parser != nullptr) {
            m_parser->SetOwner(this);
        }
        const bool created = m_state.CreateParameterIfMissing(m_state.outputSql);
        m_state.mode = m_state.OpeningMode(m_dataSource.isEmpty(), created, sqlbuilder::IsSelectQueryType(m_queryType),
                                           EditorText());
        setEditorGraphical(m_state.mode != 0);
        m_state.parameterTypes = u"";
        m_outer->setGeometry(m_frame->geometry());
        DoLayout(true);
        TrackMessasges();
        Reset();
        if (m_cacheUsable && m_parser != nullptr) {
            m_tree->RestoreTreeState(m_parser->m_treeState);
        }
        if (m_state.mode == 1) {
            focusDiagram();
            if (m_cacheUsable && !RebuildGraphicalModel()) {
                SwitchToEdit();
                m_state.graphicalSql = sqlbuilder::kNoMatch;
            }
        } else {
            focusEditor();
        }
        m_where->List().EnsureAddRow();
        m_where->List().SizeColumns();
    });
    m_state.appliedGraphicsMode = sqlbuilder::SQLBuilderState::kNotApplied;
    m_state.initialisationComplete = true;
    LoadWindowPos(kestrel::WideString(kWindowPosition));
    m_state.appliedText = builderUnits(m_state.outputSql);
    UpdateCommandStates();
    return true;
}

// ---- Text and focus

kestrel::WideString SQLBuilderDlg::EditorText() const {
    return m_textPane != nullptr ? m_textPane->GetSQLText() : kestrel::WideString(u"");
}

void SQLBuilderDlg::setEditorText(const kestrel::WideString& text) {
    if (m_textPane != nullptr) {
        m_textPane->SetSQLText(text);
    }
}

kestrel::WideString SQLBuilderDlg::GetSQLText() const { return EditorText(); }

void SQLBuilderDlg::SetSQLText(const kestrel::WideString& text) { setEditorText(text); }

// The statement model lifts the read-only state only to write the text: the editor stays in its
// mode, so the write is not taken for the user's typing.
void SQLBuilderDlg::SetSQLReadOnly(bool readOnly) {
    if (m_textPane != nullptr) {
        m_textPane->SetReadOnly(readOnly);
    }
}

void SQLBuilderDlg::setEditorGraphical(bool graphical) {
    if (m_textPane != nullptr) {
        m_textPane->SetGraphicalMode(graphical);
    }
}

void SQLBuilderDlg::focusDiagram() {
    if (m_diagram != nullptr) {
        m_diagram->canvas().setFocus();
    }
}

void SQLBuilderDlg::focusEditor() {
    if (m_textWidget != nullptr) {
        m_textWidget->setFocus();
    }
}

void SQLBuilderDlg::InsertTextAndSelect(const kestrel::WideString& text) {
    if (m_textPane != nullptr) {
        m_textPane->InsertTextAndSelect(text);
    }
}

// ---- What the panes ask

bool SQLBuilderDlg::IsRunnable() const {
    return m_textPane != nullptr && sqlbuilder::IsRunnableText(m_connected, m_dataSource, EditorText());
}

void SQLBuilderDlg::UpdateGraphicsModeParameter(bool graphical) {
    m_state.UpdateGraphicsModeParameter(graphical, EditorText());
}

QFont SQLBuilderDlg::GetWhereListFont() const { return m_where != nullptr ? m_where->List().font() : font(); }

// The tree asks when a table node is opened: the columns are read from the server the first time;
// a failed read is reported here and leaves the node empty.
bool SQLBuilderDlg::GetTableColumnsByName(const kestrel::WideString& name, kestrel::Array<kestrel::WideString>& columns) {
    columns.resize(0);
    if (m_parser == nullptr) {
        return false;
    }
    bool found = false;
    catchForWindow(kBuilderClass, u"GetTableColumnsByName", [&] {
        const appframe::WaitCursor wait;
        found = m_parser->GetTableColumnsByName(name, columns);
    });
    return found;
}

sqlprotocol::ConnectionSettings SQLBuilderDlg::GetConnectionInfo() const {
    sqlprotocol::ConnectionSettings settings;
    settings.dataSource = m_dataSource;
    settings.authenticationMethod = m_authentication;
    settings.userName = m_userName;
    settings.password = m_password;
    return settings;
}

void SQLBuilderDlg::AddTable(int tableIndex) {
    if (m_diagram != nullptr) {
        m_diagram->AddTable(tableIndex, false);
    }
}

void SQLBuilderDlg::DoCheck(const kestrel::WideString& table, const kestrel::WideString& column) {
    if (m_diagram != nullptr) {
        m_diagram->DoCheck(table, column);
    }
}

void SQLBuilderDlg::AddJoinLink(const kestrel::WideString& firstTable, const kestrel::WideString& firstColumn,
                                const kestrel::WideString& secondTable, const kestrel::WideString& secondColumn) {
    if (m_diagram != nullptr) {
        m_diagram->AddJoinLink(firstTable, firstColumn, secondTable, secondColumn);
    }
}

void SQLBuilderDlg::AddEntry(const kestrel::WideString& column, const kestrel::WideString& type,
                             const kestrel::WideString& op, const kestrel::WideString& value) {
    m_where->List().AddEntry(column, type, op, value);
}

bool SQLBuilderDlg::AskYesNo(const kestrel::WideString& text) {
    appframe::MessageBox box(QString(), appframe::toQString(text), QMessageBox::Yes | QMessageBox::No,
                             appframe::MessageIcon::Question);
    return box.exec(this).button == QMessageBox::Yes;
}

void SQLBuilderDlg::ShowMessage(const kestrel::WideString& text) {
    appframe::MessageBox(QString(), appframe::toQString(text), QMessageBox::Ok, appframe::MessageIcon::Information)
        .exec(this);
}

// The diagram's and the tree's gestures go into the statement; a failure is reported here and
// the gesture counts as refused, so the diagram does not show what the text lacks.
bool SQLBuilderDlg::DoCheckCol(bool add, int tableIndex, const kestrel::WideString& column) {
    bool done = false;
    catchForWindow(kBuilderClass, u"DoCheckCol", [&] {
        if (m_parser != nullptr) {
            m_parser->DoCheckCol(add, tableIndex, column);
            done = true;
        }
    });
    return done;
}

// A table about to be placed is read first, so that its node shows its columns; one that cannot be
// read is not placed.
bool SQLBuilderDlg::DoTable(bool add, int tableIndex) {
    bool done = false;
    catchForWindow(kBuilderClass, u"DoTable", [&] {
        if (m_parser == nullptr || (add && !m_parser->EnsureTableDefLoaded(tableIndex))) {
            return;
        }
        done = m_parser->DoTable(add, tableIndex);
    });
    return done;
}

bool SQLBuilderDlg::DoJoin(bool add, const kestrel::WideString& firstTable, const kestrel::WideString& firstColumn,
                           const kestrel::WideString& secondTable, const kestrel::WideString& secondColumn) {
    bool done = false;
    catchForWindow(kBuilderClass, u"DoJoin", [&] {
        done = m_parser != nullptr && m_parser->DoJoin(add, firstTable, firstColumn, secondTable, secondColumn);
    });
    return done;
}

bool SQLBuilderDlg::SetTableAlias(int tableIndex, const kestrel::WideString& alias) {
    bool done = false;
    catchForWindow(kBuilderClass, u"SetTableAlias",
                   [&] { done = m_parser != nullptr && m_parser->SetTableAlias(tableIndex, alias); });
    return done;
}

void SQLBuilderDlg::DeleteTableConditions(const kestrel::WideString& table, const kestrel::WideString& alias) {
    m_where->List().DoDeleteTable(table, alias);
}

void SQLBuilderDlg::ReplaceInColumnNames(const kestrel::WideString& from, const kestrel::WideString& to) {
    m_where->List().ReplaceInColumnNames(from, to);
}

int SQLBuilderDlg::FindTableIndexForAlias(const kestrel::WideString& alias) const {
    return m_aliases.FindTableIndexForAlias(alias);
}

kestrel::WideString SQLBuilderDlg::LookupTableAlias(int tableIndex) const { return m_aliases.LookupTableAlias(tableIndex); }

void SQLBuilderDlg::StoreTableAlias(int tableIndex, const kestrel::WideString& alias) {
    m_aliases.StoreTableAlias(tableIndex, alias);
}

void SQLBuilderDlg::SetTablePositions(const QMap<QString, QPoint>& positions) {
    m_tablePositions.clear();
    for (auto it = positions.begin(); it != positions.end(); ++it) {
        m_tablePositions.insert(it.key(), it.value());
    }
}

bool SQLBuilderDlg::FindTablePosition(const kestrel::WideString& name, QPoint& point) const {
    const auto found = m_tablePositions.find(appframe::toQString(name));
    if (found == m_tablePositions.end()) {
        return false;
    }
    point = found.value();
    return true;
}

void SQLBuilderDlg::RemoveTablePosition(const kestrel::WideString& name) {
    m_tablePositions.remove(appframe::toQString(name));
}

// ---- Commands

bool SQLBuilderDlg::OnPaneCommand(int command) {
    if (command == kRefreshTablesCommand) {
        catchForWindow(kBuilderClass, u"OnRefreshTables", [&] { OnRefreshCacheMsg(); });
        return true;
    }
    return false;
}

void SQLBuilderDlg::OnScintillaChanged() {
    catchForWindow(kBuilderClass, u"OnScintillaChanged", [&] {
        if (m_state.OnTextChanged(EditorText())) {
            TrackMessasges();
        }
        UpdateCommandStates();
    });
}

void SQLBuilderDlg::OnApplyButton() {
    m_state.Apply(EditorText());
    UpdateCommandStates();
}

void SQLBuilderDlg::emptyDiagramAndWhere() {
    if (m_diagramDoc != nullptr) {
        m_diagramDoc->DeleteContents();
    }
    m_where->List().DeleteAllItems();
    m_where->List().EnsureAddRow();
}

void SQLBuilderDlg::OnResetAll() {
    emptyDiagramAndWhere();
    // The editor's own change notice must not touch the parameter while it is emptied.
    m_state.initialisationComplete = false;
    SetSQLReadOnly(false);
    setEditorText(kestrel::WideString(u""));
    SetSQLReadOnly(m_state.mode != 0);
    m_state.ResetAll();
    m_aliases.Clear();
    m_state.initialisationComplete = true;
    SwitchToGraphical();
    UpdateCommandStates();
}

void SQLBuilderDlg::OnOK() {
    if (m_running) {
        return;
    }
    catchForWindow(kBuilderClass, u"OnOk", [&] {
        if (!m_resultsShown && m_outer != nullptr) {
            DoLayout(false);
        }
        writeSettings();
        m_state.outputSql = EditorText();
        if (m_parser != nullptr && m_tree != nullptr) {
            m_tree->SaveTreeState(m_parser->m_treeState);
        }
        if (m_diagram != nullptr) {
            m_diagram->SaveTablePositions(m_tablePositions);
        }
        DeleteSQLProtocol();
        CQuillonBaseDlg::OnOK();
    });
}

void SQLBuilderDlg::OnCancel() {
    if (m_running) {
        return;
    }
    catchForWindow(kBuilderClass, u"OnCancel", [&] {
        if (!m_resultsShown && m_outer != nullptr) {
            DoLayout(false);
        }
        writeSettings();
        if (m_parser != nullptr && m_tree != nullptr) {
            m_tree->SaveTreeState(m_parser->m_treeState);
        }
        m_state.StoreAppliedGraphicsMode();
    });
    DeleteSQLProtocol();
    CQuillonBaseDlg::OnCancel();
}

void SQLBuilderDlg::UpdateCommandStates() {
    if (m_execute == nullptr) {
        return;
    }
    m_execute->setEnabled(m_running || IsRunnable());
    m_execute->setText(m_running ? QStringLiteral("Cancel Query") : QStringLiteral("Execute SQL"));
    m_resetAll->setEnabled(!m_running);
    m_ok->setEnabled(!m_running);
    m_cancel->setEnabled(!m_running);
    m_apply->setEnabled(m_state.applyPending);
    if (m_textPane != nullptr) {
        m_textPane->Tabs().RefreshResultsTab();
    }
    if (m_results != nullptr) {
        m_results->RefreshResultsTab();
    }
}

void SQLBuilderDlg::resizeEvent(QResizeEvent* event) {
    CQuillonBaseDlg::resizeEvent(event);
    OnSize();
}
