// SQLBuilderDlg: the SQL designer, opened modally for a component's SQL query parameter. It holds
// the schema tree, the table diagram, the WHERE grid, the SQL text and the result grid, the mode
// they share, and the one server run (schema or query) in progress.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QMap>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include "dialogs/ui/QuillonBaseDlg.h"
#include "grids/SplitterWnd.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "sqldesigner/model/SQLBuilderOwner.h"
#include "sqldesigner/model/SQLBuilderRules.h"
#include "sqldesigner/model/SQLBuilderTokens.h"
#include "sqldesigner/model/SQLParserConditionTarget.h"
#include "sqldesigner/model/SQLProtocol.h"
#include "sqldesigner/ui/SQLDesignerHost.h"

class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class CQNServerConnection;
class CSQLConditionalView;
class CSQLResultView;
class CSQLSplitterWnd;
class CSQLTableDoc;
class CSQLTableView;
class CSQLTreeView;
class SQLParser;
class iSQLTextPane;
namespace kestrel {
struct iPropertyCollection;
}
namespace sqlschema {
struct Item;
}

// What the caller hands in; texts are copied. The parser is the application's for this data source
// and log-on, and outlives the dialog; the parameters are the component's (for "SQLGraphicsMode").
struct SQLBuilderInputs {
    CQNServerConnection* connection = nullptr;
    kestrel::WideString queryType;
    kestrel::WideString dataSource;
    kestrel::WideString authentication;
    kestrel::WideString userName;
    kestrel::WideString password;  // never logged or shown
    kestrel::WideString sql;
    kestrel::WideString initialSql;
    std::unique_ptr<iSQLTokenScope> protocolScope;  // none: only the global tokens
    sqltokens::GlobalTokens globals;
    kestrel::WideString logOnUser;  // the first server connection's user, for the owner filter
    SQLParser* parser = nullptr;
    kestrel::iPropertyCollection* parameters = nullptr;
};

class SQLBuilderDlg : public CQuillonBaseDlg,
                      public iSQLDesignerHost,
                      public iSQLBuilderOwner,
                      public grids::CommandTarget {
    Q_OBJECT

public:
    static constexpr int IDD = 179;
    static constexpr int IDC_EXECUTE = 1123;
    static constexpr int IDC_OPTIONS = 1640;
    static constexpr int IDC_RESET_ALL = 1245;
    static constexpr int IDC_APPLY = 2004;
    static constexpr int IDC_HINT_TABLES = 1083;
    static constexpr int IDC_HINT_WHERE = 1084;
    static constexpr int IDC_WARNING = 2005;
    static constexpr int IDC_FRAME = 1823;
    static constexpr int kRefreshTablesCommand = 33768;
    static constexpr int kTimerPeriodMs = 20;
    static constexpr int kTimedWaitMs = 5;

    SQLBuilderDlg(SQLBuilderInputs inputs, QWidget* parent = nullptr);
    ~SQLBuilderDlg() override;

    // The diagram positions kept on the component, copied in before the dialog runs.
    void SetTablePositions(const QMap<QString, QPoint>& positions);
    // The output: the input text, replaced on OK and on Apply.
    const kestrel::WideString& GetResultSQLText() const { return m_state.outputSql; }
    const kestrel::WideString& GetSQLParameterTypes() const { return m_state.parameterTypes; }

    // ---- iSQLDesignerHost
    int GetMode() const override { return m_state.mode; }
    bool AreResultsShown() const override { return m_resultsShown; }
    SQLParser* GetParser() override { return m_parser; }
    iSQLConditionTarget* GetConditionTarget() override { return m_conditionTarget.get(); }
    void SwitchToGraphical() override;
    void SwitchToEdit() override;
    void ShowResults() override;
    void UpdateGraphicsModeParameter(bool graphical) override;
    QFont GetWhereListFont() const override;
    bool IsRunnable() const override;
    void PlaceHintLabels() override;
    bool GetTableColumnsByName(const kestrel::WideString& name, kestrel::Array<kestrel::WideString>& columns) override;
    bool DoCheckCol(bool add, int tableIndex, const kestrel::WideString& column) override;
    bool DoTable(bool add, int tableIndex) override;
    bool DoJoin(bool add, const kestrel::WideString& firstTable, const kestrel::WideString& firstColumn,
                const kestrel::WideString& secondTable, const kestrel::WideString& secondColumn) override;
    void DeleteTableConditions(const kestrel::WideString& table, const kestrel::WideString& alias) override;
    QMap<QString, QPoint>& GetTablePositions() override { return m_tablePositions; }
    void InsertTextAndSelect(const kestrel::WideString& text) override;
    bool SetTableAlias(int tableIndex, const kestrel::WideString& alias) override;

    // ---- iSQLBuilderOwner: the editor's text
    kestrel::WideString GetSQLText() const override;
    void SetSQLText(const kestrel::WideString& text) override;
    void SetSQLReadOnly(bool readOnly) override;
    int FindTableIndexForAlias(const kestrel::WideString& alias) const override;
    kestrel::WideString LookupTableAlias(int tableIndex) const override;
    void ReplaceInColumnNames(const kestrel::WideString& from, const kestrel::WideString& to) override;
    sqlprotocol::ConnectionSettings GetConnectionInfo() const override;
    void ShowMessage(const kestrel::WideString& text) override;
    bool AskYesNo(const kestrel::WideString& text) override;
    bool AllowsLobColumnsAnyOrder() const override { return m_lobColumnAnyOrder; }
    void SetSQLParameterTypes(const kestrel::WideString& kinds) override { m_state.parameterTypes = kinds; }
    void AddTable(int tableIndex) override;
    void DoCheck(const kestrel::WideString& table, const kestrel::WideString& column) override;
    void AddJoinLink(const kestrel::WideString& firstTable, const kestrel::WideString& firstColumn,
                     const kestrel::WideString& secondTable, const kestrel::WideString& secondColumn) override;
    void AddEntry(const kestrel::WideString& column, const kestrel::WideString& type, const kestrel::WideString& op,
                  const kestrel::WideString& value) override;
    void StoreTableAlias(int tableIndex, const kestrel::WideString& alias) override;
    bool FindTablePosition(const kestrel::WideString& name, QPoint& point) const;
    void RemoveTablePosition(const kestrel::WideString& name);

    // ---- Commands
    void OnExecutesql();
    void OnOptions();
    void OnResetAll();
    void OnApplyButton();
    void OnOK() override;
    void OnCancel() override;
    // Drops the schema cache and reads the tables again; any window may ask.
    void OnRefreshCacheMsg();
    // The text pane's notice of a changed text.
    void OnScintillaChanged();
    // One poll of the run in progress.
    void OnProtocolTimer();
    // The schema items into a tree, its items replaced.
    static void FillTree(QTreeWidget& tree, const std::vector<sqlschema::Item>& roots);
    // Button states, as the update pass before each event sets them.
    void UpdateCommandStates();
    // The page tabs' and the tree menu's commands.
    bool OnPaneCommand(int command) override;

    // ---- What tests and the program's hook read
    kestrel::WideString EditorText() const;
    CSQLTreeView* Tree() const { return m_tree; }
    CSQLTableView* Diagram() const { return m_diagram.get(); }
    CSQLConditionalView* Where() const { return m_where; }
    CSQLResultView* Results() const { return m_results; }
    iSQLTextPane* TextPane() const { return m_textPane; }
    CSQLSplitterWnd* OuterSplitter() const { return m_outer; }
    CSQLSplitterWnd* RightSplitter() const { return m_right; }
    CSQLSplitterWnd* TopSplitter() const { return m_top; }
    bool IsRunning() const { return m_running; }
    bool IsConnected() const { return m_connected; }
    const kestrel::WideString& GetGraphicalSql() const { return m_state.graphicalSql; }
    const kestrel::WideString& GetDataSource() const { return m_dataSource; }
    const kestrel::WideString& CurrentRunName() const { return m_runName; }
    bool HasRun() const { return m_run != nullptr; }
    const kestrel::WideString& LastError() const { return m_lastError; }

    int GetHelpKind() const override { return 2; }
    kestrel::WideString GetHelpTopic() const override {
        return kestrel::WideString(u"user\\ui\\dialogs\\sql_builder_dialog.htm");
    }

protected:
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createPanes();
    void readSettings();
    void writeSettings();
    void DoLayout(bool restore);
    void TrackMessasges();
    void ShowResultsPane(bool show);
    bool RebuildGraphicalModel();
    void OnSize();
    void centreButtonRow();
    bool inGraphicalLayout() const { return m_state.mode == 1 || m_state.mode == 2; }
    void setEditorText(const kestrel::WideString& text);
    // The editor's mode: read-only and coloured as graphical, or open to typing.
    void setEditorGraphical(bool graphical);
    void focusDiagram();
    void focusEditor();
    void emptyDiagramAndWhere();

    // Schema (SQLBuilderDlgSchema.cpp)
    void Reset();
    void fillTree(const std::vector<sqlschema::Item>& roots);
    void LoadTree(const kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>>& records,
                  kestrel::WideString& globalForeignKey);
    void startSchemaRequest(const char16_t* runName, const char16_t* operation, const kestrel::WideString& owner);
    // The first record of the data source's foreign-key answer (or none) to the parser.
    void LoadGlobalForeignKeys(const kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>>& records);
    void schemaRunCompleted();
    void drawAfterSchemaLoad();
    void removeLoadingItem();

    // Runs (SQLBuilderDlgSchema.cpp)
    bool CreateSQLProtocol(const char16_t* runName);
    void DeleteSQLProtocol();
    void LoadSQLResults(const kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>>* records);
    void stopBusy();
    void showStoredError();

    // Inputs
    kestrel::Ptr<CQNServerConnection> m_connection;
    kestrel::WideString m_queryType;
    kestrel::WideString m_dataSource;
    kestrel::WideString m_authentication;
    kestrel::WideString m_userName;
    kestrel::WideString m_password;
    kestrel::WideString m_initialSql;
    std::unique_ptr<iSQLTokenScope> m_protocolScope;
    sqltokens::GlobalTokens m_globals;
    kestrel::WideString m_logOnUser;
    bool m_loggedOnCredentials = false;
    SQLParser* m_parser = nullptr;
    std::unique_ptr<SQLParserConditionTarget> m_conditionTarget;

    // State
    sqlbuilder::SQLBuilderState m_state;
    sqlbuilder::SQLAliasMaps m_aliases;
    QMap<QString, QPoint> m_tablePositions;
    bool m_resultsShown = false;
    bool m_connected = false;
    bool m_cacheUsable = false;
    bool m_schemaProtocolAvailable = true;
    bool m_lobColumnAnyOrder = true;
    bool m_ownerOnly = false;
    bool m_ownerHierarchy = false;
    int m_maxRows = 10;
    int m_modeAtRunStart = 0;
    kestrel::WideString m_lastError;

    // The run
    std::unique_ptr<CSQLProtocol> m_run;
    kestrel::WideString m_runName;
    QTimer m_timer;
    bool m_running = false;

    // Windows
    QFrame* m_frame = nullptr;
    CSQLSplitterWnd* m_outer = nullptr;
    CSQLSplitterWnd* m_right = nullptr;
    CSQLSplitterWnd* m_top = nullptr;
    CSQLTreeView* m_tree = nullptr;
    std::unique_ptr<CSQLTableDoc> m_diagramDoc;
    // Not a widget itself: its widget sits in the top splitter.
    std::unique_ptr<CSQLTableView> m_diagram;
    CSQLConditionalView* m_where = nullptr;
    iSQLTextPane* m_textPane = nullptr;
    QWidget* m_textWidget = nullptr;
    CSQLResultView* m_results = nullptr;
    QLabel* m_hintTables = nullptr;
    QLabel* m_hintWhere = nullptr;
    QLabel* m_warning = nullptr;
    QPushButton* m_execute = nullptr;
    QPushButton* m_options = nullptr;
    QPushButton* m_resetAll = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_help = nullptr;
};
