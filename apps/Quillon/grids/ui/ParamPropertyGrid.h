// CParamPropertyGridBase, CParamPropertyGrid and CSingleParamPropertyGrid: the parameter grids, as
// far as the grid base, its rows and its undo records need them.
#pragma once

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>
#include <string>

#include "grids/model/ParamContextMenu.h"
#include "grids/model/ParamUndo.h"
#include "grids/model/RowHandlerDispatch.h"
#include "grids/model/RowHandlerRules.h"
#include "grids/ui/PropertyGridBase.h"

class CParameterCollection;
class CPropertyGridInplaceList;
namespace griddialogs {
struct ExpressionApply;
struct FormatPositionApply;
struct LinkPropertyRequest;
struct SoapConnectorResult;
}
namespace kestrel {
struct iComponentInfo;
struct iParameterCollection;
}
namespace scripteditors {
struct ConnectionInfo;
}

class CInplaceGridEdit;
class CPropertyGridF4Item;

// The base of the parameter grids: owns the in-place edit of its F4 rows and their name list, and
// answers the edit's F4 and F9 notifications by opening the list over the row. Which names the
// list offers is the concrete grid's (CandidateNames).
class CParamPropertyGridBase : public CPropertyGridBase {
    Q_OBJECT

public:
    using UndoCommand = ParamUndoCommand;
    using RevertHelper = ParamRevertHelper;

    explicit CParamPropertyGridBase(QWidget* parent = nullptr, iShellUI* ui = nullptr);
    ~CParamPropertyGridBase() override;

    bool IsParameterGrid() const override { return true; }
    // Codes 32760 and 32762 open the name list over the row; the others go to the base.
    int OnGridNotify(int code, grids::PropertyGridItem* item) override;

    // The interface builder command of the grid's tab (33733, 33734 or 33735 by tab mode).
    virtual int GetInterfaceBuilderCommand() const = 0;
    // Whether the grid's edits belong to its bound node: its undo steps name the node, and a
    // dialog edit reloads one row rather than the whole grid.
    virtual bool UndoStepsBelongToNode() const { return GetLinkNode() != nullptr; }
    virtual bool DialogEditsReloadOneRow() const { return GetLinkNode() != nullptr; }
    // The names that code 32760 (data properties) or 32762 (global properties) offers for the row;
    // none by default.
    virtual QStringList CandidateNames(int code, grids::PropertyGridItem* item);

    static std::int32_t GetInitUsingType(const kestrel::iParameter* parameter) { return ::GetInitUsingType(parameter); }

    // Whether edits become undo steps of the node's document, and whether node-level refreshes
    // (badges, icon, help) apply: both when the grid has a node.
    virtual bool CanUndoEdits() const { return UndoStepsBelongToNode(); }
    virtual bool HasLinkNode() const { return GetLinkNode() != nullptr; }
    // Whether the property is an implementation parameter of the shown subprotocol node.
    bool IsImplParam(kestrel::iProperty* property) const;
    // Before a row is made: an older filter becomes an expression, an older format list the
    // current form.
    virtual void ConvertFilterAndFormatParameter(kestrel::iProperty* property);
    // The component definition editor on the grid's node through its diagram's view, with the
    // context of the tab's "Edit Component..." entry (1 Parameters, 3 Implementation, 6 Runtime)
    // and the selected row's caption; nothing without a node or a view.
    virtual void OpenInterfaceBuilder(int mode);

    // ---- Rows. The row of the parameter (made anew, or, given a row, its flags, mask and legal
    // values applied again).
    grids::PropertyGridItem* CreateParameterItem(kestrel::iParameter* parameter, grids::PropertyGridItem* row = nullptr);
    // Adds the row under its nearest shown group's row, else under parent; without that group's row
    // and without useParent nothing is made (null).
    grids::PropertyGridItem* AddParameterItem(kestrel::iParameter* parameter, grids::PropertyGridItem* parent,
                                              bool useParent) override;
    // The row under which the parameter belongs (hidden groups passed over when asked); null when
    // its group has no row.
    grids::PropertyGridItem* FindAncestor(kestrel::iParameter* parameter, grids::PropertyGridItem* parent,
                                          bool skipHidden) const;
    // Applies CreateParameterItem again to every row, children depth first.
    void UpdateItemFlags();

    // The one write path of a value: one undo step, the node's badges and icon, the rows' flags.
    // Null when nothing was written (unknown name, refused step, failure).
    kestrel::iProperty* SetPropertyValues(const char16_t* name, const Texts& values, bool recordUndo) override;
    kestrel::iProperty* SetPropertyValues(kestrel::iProperty* property, const Texts& values, bool recordUndo) override;
    // Message 1924 to the parameter help pane after a value set; no help pane is made yet, so the
    // base does nothing.
    virtual void ShowParameterHelp(kestrel::iProperty* property, iGridNode* node);

    // What a right click needs of the diagram around the grid: whether a diagram view is active and
    // is a comparison pane, whether its protocol runs, autofill and the node's input port. The view
    // installs the query; until then a view counts as active, not comparing, not running, with
    // neither autofill nor input port.
    struct MenuEnvironment {
        bool viewActive = true;
        bool comparison = false;
        bool running = false;
        bool canAutofill = false;
        bool hasInputPort = false;
        bool nodeIsInternalShortcut = false;
        kestrel::WideString editMenuText = kestrel::WideString(u"Edit Component...");
    };
    static void SetMenuEnvironmentQuery(std::function<MenuEnvironment(CParamPropertyGridBase&)> query);
    // Code 9: the trimmed menu for the row (null: empty space), or no menu (false) when the click
    // shows none. The menu is then tracked at the cursor.
    bool BuildContextMenu(grids::PropertyGridItem* item, bool shift, parammenu::Menu& menu);
    // A command chosen from the menu runs on the selected row's parameter, and is announced.
    virtual void OnMenuCommand(int command);
    // The row menu's commands. The copies fill the parameter clipboard (password values left out);
    // each change is one undo step of the node's document and reloads the rows.
    void CopyParameterName();
    void CopyParameterValue();
    void OnCopyParameter();
    void PasteParameterValue();
    void PasteParameter();
    void ClearParameterValue();
    void OnUnpromote();
    void OnInitializeUsingParameterValue();
    void OnInitializeUsingPropertyLink(bool global);
    void OnInitializeUsingProvidedContent();
    void OnInitializeUsingExpression();
    void OnInitializeUsingParentParameter();
    void OnPromote();
    void OnEditParameter();
    // The parameters of the protocol around the node that a parameter may be initialised from:
    // visible ones, neither implementation parameters nor of options 1, 2, 8 or 16.
    static kestrel::Array<kestrel::WideString> ParentLinkChoices(kestrel::iComponentInfo* parent);
    // Whether "Clear Value" may empty the value: not for links, custom complex, WSDL and SOAP end
    // point types nor for a parameter with legal values.
    static bool CanClearValue(const kestrel::iProperty* property);
    // False when the parameter is read while the component processes each record.
    static bool ShouldLinkDlgShowReinitializeForEachData(const kestrel::iProperty* property);
    // The parameter of the selected row, or null.
    kestrel::iProperty* SelectedProperty();

    // ---- The row's "..." button (notification 5): the handler of the parameter's type runs its
    // dialog through the dialog provider (griddialogs) and writes the result in one undo step.
    void OnInplaceButton(grids::PropertyGridItem* item);
    void SourceOrDestinationDLG(grids::PropertyGridItem* item, bool clientSide, bool folder);
    void ColorDialog(grids::PropertyGridItem* item);
    void DoMultiSelectDlg(grids::PropertyGridItem* item);
    // Both answer true when they changed the parameter and the grid must be refreshed.
    bool DoCustomTypeDlg(grids::PropertyGridItem* item, const char16_t* type);
    bool SeriesEditorDialog(grids::PropertyGridItem* item);
    void DoTextDlg(grids::PropertyGridItem* item, const char16_t* captionText);
    void DoExpressionScriptType(grids::PropertyGridItem* item);
    // The parameters an expression dialog writes: the edited one alone, or the three parts of a
    // script (main, initial, final) with the edited one among them.
    struct ScriptChangeTarget {
        kestrel::WideString name;
        bool alone = true;
        bool script = false;
        kestrel::WideString roles[3];
    };
    // The dialog's Apply or OK: the changed parts written as one undo step; nothing while the
    // protocol runs.
    void OnScriptChangeApplied(grids::PropertyGridItem* item, const ScriptChangeTarget& target,
                               const griddialogs::ExpressionApply& applied);
    void FormatPositionDialog(grids::PropertyGridItem* item, bool fromFormat);
    // The format and position dialog's apply callback: the partner first, the edited row last.
    void OnFormatPositionDlgApply(const rowhandlers::FormatPositionApplyRecord& record,
                                  const griddialogs::FormatPositionApply& values);
    // The services the type dialogs call: a parameter's value in its user-interface form (one
    // text, or each text), the SQL graphics mode after an SQL text changed, and the SOAP dialog's
    // message about a missing parameter (none named: some).
    kestrel::WideString GetParameterValue(const char16_t* name);
    void GetParameterValue(const char16_t* name, Texts& texts);
    void UpdateSQLGraphicsMode(kestrel::iProperty* property);
    // After an error-handling row ("On General Error", "On Data Type Error") changed: the node's
    // routing badge follows whether the value sends the record out of a port.
    void UpdateErrorHandlingDisplay(grids::PropertyGridItem* row, kestrel::iProperty* property);
    void ReportMissingSoapParameter(const kestrel::WideString& name);
    // The SOAP dialog's new inputs replace the rows below "SOAP Parameter Names" (in "Standard
    // Parameters"); nothing when either row is missing. RemoveItem takes a row out with its children.
    void RemoveInputsFromGrid();
    void RemoveItem(grids::PropertyGridItem* row);
    // The format and position dialog's results: through the grid (the edited row: the node hears of
    // it) or set directly (the partner); format settings lose their link options first.
    void UpdateFormat(bool throughGrid, const griddialogs::FormatPositionApply& values,
                      const rowhandlers::FormatPositionApplyRecord& record);
    void UpdatePosition(bool throughGrid, const griddialogs::FormatPositionApply& values,
                        const rowhandlers::FormatPositionApplyRecord& record);
    void HTMLAttributesDialog(grids::PropertyGridItem* item);
    void RadarChartAxisDialog(grids::PropertyGridItem* item);
    void RadarChartColorBandDialog(grids::PropertyGridItem* item);
    // mode: 2 protocol link, 3 work protocol, 4 protocol function.
    void ProtocolLinkDialog(grids::PropertyGridItem* item, int mode);
    void LinkOptionsDialog(grids::PropertyGridItem* item);
    void ProtocolDialog(grids::PropertyGridItem* item);
    void ComponentDialog(grids::PropertyGridItem* item);
    void LinkParameterDialog(grids::PropertyGridItem* item, const char16_t* type);
    void LinkComponentDialog(grids::PropertyGridItem* item, const char16_t* type);
    void LinkPropertyDialog(grids::PropertyGridItem* item, bool global);
    // The link dialog's request for the property, with the component's "reinitialize for each
    // record" setting: reinitialize is its value, settingExists whether the component has it.
    griddialogs::LinkPropertyRequest LinkRequestFor(kestrel::iProperty* property, kestrel::iPropertyCollection* collection,
                                                    bool global, bool& reinitialize, bool& settingExists);
    // True when the chooser ran to its end.
    bool DoPropertyChooserDlg(grids::PropertyGridItem* item);
    // Both answer true when they changed the parameters (a SOAP connector confirmed without a WSDL
    // document answers true too, so that the rows are reloaded).
    bool DoSOAPTypeDlg(grids::PropertyGridItem* item);
    bool DoWsdlTypeDlg(grids::PropertyGridItem* item);
    // Whether the user holds the developer role (a fixed connector component then keeps its GUID).
    virtual bool IsDeveloperRole() const;
    void DataSourceTypeDlg(grids::PropertyGridItem* item);
    void SQLQueryTypeDlg(grids::PropertyGridItem* item, const char16_t* type);
    // A named connection component of the node's protocol or of those around it.
    virtual bool FindConnectionInfo(const char16_t* name, bool odbcForm, scripteditors::ConnectionInfo& info);
    // The component of the protocol around the node, unless the grid shows that protocol's own
    // parameters; none for a node of a top-level protocol. A failure is reported and answers none.
    kestrel::iComponentInfo* GetParentComponentInfo();
    bool HasParentComponentInfo() { return GetParentComponentInfo() != nullptr; }
    // Whether the user's autofill component would fill an empty parameter of the protocol the grid
    // shows (none for another node); it is read from the primary server, which must exist.
    bool CanAutofill();
    // Command 33981: the empty parameters filled from the user's autofill component, after the
    // user confirmed the list, as one undo step.
    void OnAutofillParameters();
    // Whether Shift is held while a button is pressed (a parent link opens only then).
    virtual bool IsShiftHeld() const;
    // A plain message box over the grid.
    virtual void ShowGridMessage(const char16_t* text, bool information);
    // After a dialog changed a parameter: the node hears it, its icon and help follow, the rows
    // are rebuilt.
    void RefreshAfterParameterChange(kestrel::iProperty* property);
    // Legal values no longer enforced and made the parallel-processing servers with the current
    // values.
    void BuildParallelProcessingServerList(kestrel::iProperty* property);
    // The parallel-processing servers known to the client: none until the server list offers them.
    virtual kestrel::Array<kestrel::WideString> ParallelProcessingServers();

Q_SIGNALS:
    void menuCommand(int command);

public:

    CInplaceGridEdit& InplaceEdit() const { return *m_edit; }
    CPropertyGridInplaceList* NameList() const;
    // Fills the row's constraints with the names (the "No properties found" entry when there are
    // none), keeps the row's flags and the edit's selection in the row, switches notifications off
    // and opens the list over the row.
    void OpenNameList(CPropertyGridF4Item* row, const QStringList& names);
    // Gives the row new flags without the kit putting the row's value back into its open edit:
    // the edit keeps its text, caret and selection.
    void SetRowFlagsKeepingEdit(grids::PropertyGridItem* row, unsigned flags);

protected:
    // Ctrl+C on the rows is the row menu's "Copy Value": the value as text and the parameter into
    // the parameter clipboard, a password's value nowhere.
    void copySelectedValue() override { CopyParameterValue(); }

    // While a load fills the grid, the rows it has added by caption (the category first), so that
    // a member finds its group's row without walking the grid; outside a load, the grid is asked.
    class RowIndexScope {
    public:
        // rows: how many rows the load may add, so that the index is sized once.
        RowIndexScope(CParamPropertyGridBase& grid, grids::PropertyGridItem* category, std::uint32_t rows);
        ~RowIndexScope();
        RowIndexScope(const RowIndexScope&) = delete;
        RowIndexScope& operator=(const RowIndexScope&) = delete;

    private:
        CParamPropertyGridBase& m_grid;
        QHash<QString, grids::PropertyGridItem*> m_rows;
    };

private:
    class WriteView;
    grids::PropertyGridItem* rowOf(const QString& caption) const;
    QHash<QString, grids::PropertyGridItem*>* m_rowIndex = nullptr;
    // While a load fills the grid, the shown group whose row the last member found, by its exact
    // name: the members of a group come one after another, and within a load a group neither
    // hides nor changes its row once made.
    mutable std::u16string m_lastShownGroup;
    mutable grids::PropertyGridItem* m_lastShownGroupRow = nullptr;
    bool RunRowHandler(grids::PropertyGridItem* item, const rowhandlers::Choice& choice, const char16_t* type);
    kestrel::WideString DialogTitle(const kestrel::WideString& item) const;
    int SeriesTabMode(kestrel::iParameter* parameter) const;
    void ShowWritten(const kestrel::WideString& name, kestrel::iProperty* written);
    void ShowDisplayValue(const kestrel::WideString& name, kestrel::iProperty* written, int barSeparated);
    void UpdateListRow(const kestrel::WideString& name, const Texts& values);
    void StoreFormatPositionTexts(bool throughGrid, const kestrel::WideString& name, const Texts& texts);
    // Link options named among the format texts move to the link-options parameter the dialog
    // names (or are dropped when it has its own), and the user is told; the texts lose the entry.
    void RetireLinkOptions(const rowhandlers::FormatPositionApplyRecord& record,
                           const griddialogs::FormatPositionApply& values, Texts& formatTexts);
    enum class ListDialogKind { HtmlAttributes, RadarChartAxes, RadarChartColorBands, ProtocolLinks };
    void ListDialog(grids::PropertyGridItem* item, ListDialogKind kind, const char16_t* method, int linkMode);
    void ReplaceSoapInputs(CParameterCollection& working, kestrel::iPropertyCollection* inputs, int namesIndex);
    void WriteSoapField(const char16_t* name, const kestrel::WideString& text);
    void WriteSoapFields(const griddialogs::SoapConnectorResult& result);
    void ApplyWsdlResult(CParameterCollection& working, kestrel::iParameterCollection* from, iGridNode* node);
    void DatabasePathDialog(grids::PropertyGridItem* item, const char16_t* method, const char16_t* title, int mode);
    void WriteScriptText(grids::PropertyGridItem* item, const kestrel::WideString& name, const kestrel::WideString& text,
                         bool flagsFollowText, bool recordUndo);
    int OnRightClick(grids::PropertyGridItem* item);
    kestrel::Ptr<kestrel::iPropertyCollection> m_legalTypes;

    CInplaceGridEdit* m_edit;
    QPointer<CPropertyGridInplaceList> m_list;
};

// The grid of a component's parameters on one tab (0 parameters, 1 implementation, 2 run-time):
// every parameter that is not hidden, group members as children of their group.
class CParamPropertyGrid : public CParamPropertyGridBase {
    Q_OBJECT

public:
    explicit CParamPropertyGrid(int tabMode = 0, QWidget* parent = nullptr, iShellUI* ui = nullptr);

    // Rows under "Standard Parameters" for the tab's parameters, members under their groups.
    void LoadGrid() override;
    int GetInterfaceBuilderCommand() const override;
    int TabMode() const { return m_tabMode; }

protected:
    // The parameter when the tab shows its row, else null.
    virtual kestrel::iParameter* ShownParameter(kestrel::iProperty* property) const;

private:
    int m_tabMode;
};

// The parameter grid that the web-service set-up dialogs embed for one parameter: its rows are
// named after that parameter, its edits are not tied to a node, and it reports no help.
class CSingleParamPropertyGrid : public CParamPropertyGrid {
    Q_OBJECT

public:
    CSingleParamPropertyGrid(int tabMode, const char16_t* parameterName, QWidget* parent = nullptr,
                             iShellUI* ui = nullptr);

    bool IsSingleParameterGrid() const override { return true; }
    void GetItemNamePrefix(grids::PropertyGridItem* item, QString& text) const override;
    int GetInterfaceBuilderCommand() const override { return 0; }
    bool UndoStepsBelongToNode() const override { return false; }
    bool DialogEditsReloadOneRow() const override { return false; }
    bool CanUndoEdits() const override { return false; }
    bool HasLinkNode() const override { return false; }
    const QString& ParameterName() const { return m_parameterName; }
    // The one parameter with its members under it.
    void LoadGrid() override;

private:
    void addWithMembers(kestrel::iParameter* parameter, grids::PropertyGridItem* parent);

private:
    QString m_parameterName;
};
