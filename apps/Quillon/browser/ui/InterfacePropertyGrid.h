// CInterfacePropertyGrid: one tab of a component's interface (Parameters, Runtime or
// Implementation) as read-only rows, and the commands that change the interface.
#pragma once

#include <functional>

#include <QtCore/QPoint>
#include <QtCore/QStringList>

#include "definitions/model/PromotionRecords.h"
#include "grids/ui/PropertyGridBase.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class CQNServerConnection;
namespace kestrel {
struct iComponentInfo;
struct iParameter;
struct iProperty;
struct iPropertyCollection;
}  // namespace kestrel

// The interface is read from the component's parameters (visible and hidden flags, user
// implementation state, the name's options) and every command writes it there directly: the
// editor's snapshots let its opener undo. Rows are found by caption. A member sits below its
// first group's row.
class CInterfacePropertyGrid : public CPropertyGridBase {
    Q_OBJECT

public:
    explicit CInterfacePropertyGrid(CQNServerConnection* connection, QWidget* parent = nullptr);
    ~CInterfacePropertyGrid() override;

    // Empties the grid, takes the component and its parameters and loads the rows.
    void SetLinkNode(kestrel::iComponentInfo* component, kestrel::iPropertyCollection* collection);
    // The protocol the component lies in, the target of promotion; none for a top-level protocol.
    void SetParentProtocol(kestrel::iComponentInfo* parent, kestrel::iPropertyCollection* parentCollection);
    using CPropertyGridBase::SetLinkNode;
    void SetImplementationGrid(bool on) { m_implementationGrid = on; }
    void SetRuntimeGrid(bool on) { m_runtimeGrid = on; }
    bool IsImplementationGrid() const { return m_implementationGrid; }
    bool IsRuntimeGrid() const { return m_runtimeGrid; }
    // A grid of the Promote page: copy-style promotion changes the child at once, as on the
    // Implementation tab.
    void SetPromotePageGrid(bool on) { m_promotePageGrid = on; }
    bool IsPromotePageGrid() const { return m_promotePageGrid; }
    bool IsInterfaceGrid() const override { return true; }
    // Set while the editor expands every row to read their order: expanding then records nothing.
    void SetSuspendExpandRecording(bool on) { m_suspendExpandRecording = on; }
    // What the grid asks of its editor after a command that adds parameters (the order of the
    // component's parameters is made to follow the rows).
    void SetOrderSync(std::function<void()> sync) { m_orderSync = std::move(sync); }

    void LoadGrid() override;
    grids::PropertyGridItem* AddParameterItem(kestrel::iParameter* parameter, grids::PropertyGridItem* parent,
                                              bool force) override;
    // 7 records a group row's expanded state; nothing else is written from these rows.
    int OnGridNotify(int code, grids::PropertyGridItem* item) override;
    kestrel::iProperty* SetPropertyValues(const char16_t*, const Texts&, bool) override { return nullptr; }
    kestrel::iProperty* SetPropertyValues(kestrel::iProperty*, const Texts&, bool) override { return nullptr; }

    // ---- Commands
    void Addnew();
    bool OnEditparam();
    void DeleteCurrentSelection();
    void HideCurrentSelection();
    // false without a selected parameter; canHide: the parameter is not hidden now.
    bool CanHideCurrentSelection(bool& canHide) const;
    void CopyCurrentSelection();
    // The copied parameter (a group with its members) into this component; a name in use asks for
    // another, Cancel pastes nothing.
    void PasteParameter();
    // Whether the program's copy collection holds a parameter.
    static bool CanPaste();
    void ToggleCurrentSelectionImpl();
    // Add Alias: the parameter goes on under the alias the user gives, and its former name stays
    // on the Implementation tab with the value "$(" alias ")".
    bool CanAliasCurrentSelection() const;
    void AliasCurrentSelection();
    // Remove Alias: the implementation parameter takes back the parameter its value names.
    bool CanUnAliasCurrentSelection() const;
    void UnAliasCurrentSelection();
    // Promotion to the parent protocol: not for a promoted or linked parameter, nor an
    // error-handling or runtime one. As a link through the parent-parameter dialog, or, when the
    // "UseOldStylePromote" preference differs from Shift held, in copy style: the child's
    // definition is copied to the parent through the promote-parameter dialog, a group's or a
    // series' members follow one by one.
    bool CanPromoteCurrentSelection() const;
    void PromoteCurrentSelection();
    // Either kind of promotion undone; a copied parent parameter that nothing else uses goes.
    bool CanUnPromoteCurrentSelection() const;
    void UnPromoteCurrentSelection();

    // ---- Copy-style promotion (InterfacePropertyGridPromote.cpp). On the Parameters and Runtime
    // tabs the child is changed only after the editor's OK (the pending records; its row shows the
    // promoted value at once); on the Implementation tab and the Promote page at once (the applied
    // records).
    bool IsPromoted(kestrel::iProperty* property) const;
    bool CanUnpromote(const QString& caption) const;
    // One row through the promote-parameter dialog; false when nothing was promoted.
    bool Promote(const QString& caption);
    // The script warning for the dialog's mode; false when the user declines.
    bool ConfirmPromotion(kestrel::iProperty* property, const QString& caption, int mode);
    void UpdateParameter(const kestrel::WideString& childName, const kestrel::WideString& parentName, bool copyValue);
    kestrel::iProperty* FindPromotedToParam(kestrel::iProperty* property) const;
    kestrel::iProperty* FindPromotedToGroupParent(const kestrel::WideString& name, bool recursive) const;
    bool IsMemberInPromotedSeries(const kestrel::WideString& caption, int& index, kestrel::WideString& parentRoot,
                                  kestrel::WideString& proposedName) const;
    const ifacepromo::Records& PendingPromotions() const { return m_pending; }
    const ifacepromo::Records& AppliedPromotions() const { return m_applied; }
    // Hands over the pending records (the Runtime grid's go to the Parameters grid's).
    ifacepromo::Records TakePendingPromotions();

    // The define-parameter dialog on the parameter of the collection; its result code.
    virtual int ShowaddEditWizard(kestrel::iPropertyCollection* collection, kestrel::iProperty* property, bool addMode);

    kestrel::iComponentInfo* ComponentInfo() const { return m_component.get(); }
    // The selected row's parameter, or null.
    kestrel::iProperty* SelectedProperty() const;
    // Selects the row of the caption and shows it; false when no row has it.
    bool SelectCaption(const QString& caption);
    // The captions of every row below the category, in row order.
    QStringList RowCaptions() const;

    // ---- Dropping a dragged row: after a row, into a group or at the very top; the group
    // membership follows, and the component's parameters take the rows' order.
    struct ShownRows;
    // The drop of the dragged row at the viewport point; false when nothing moved.
    bool DropRow(grids::PropertyGridItem* dragged, QPoint point);
    // Leaving a group that an inner component promotes to asks first; false when the user declines.
    bool ConfirmLeavePromotedGroup(const QString& dragged, const QStringList& destination);

private:
    void ToggleRowImpl(grids::PropertyGridItem* row);
    bool promoteAsLink(kestrel::iProperty* property);
    void promoteCopyStyle(kestrel::iProperty* property);
    // The captions of the rows that follow a promoted or unpromoted parameter: a group's descendants
    // depth first, a custom complex parameter's dependents that have rows.
    QStringList followingRows(kestrel::iProperty* property) const;
    bool processSubsequentSeries(const QString& caption, int& declinedIndex, kestrel::Array<kestrel::WideString>& handled);
    void promoteSeries(const kestrel::WideString& root, int index, const kestrel::WideString& parentRoot);
    void deleteSeries(const kestrel::WideString& name, kestrel::Array<kestrel::WideString>& handled);
    void updateDupedPromotedParameters(kestrel::iProperty* parent, kestrel::iProperty* child,
                                       const kestrel::WideString& parentRoot, const kestrel::WideString& childRoot,
                                       bool parentExisted);
    bool promotionStatusInSeries(const kestrel::WideString& childRoot, const kestrel::WideString& member,
                                 const kestrel::WideString& parentRoot, kestrel::WideString& parentMember) const;
    void unpromoteRow(const QString& caption, kestrel::WideString& parentName);
    void unpromoteCopy(kestrel::iProperty* property, kestrel::WideString& parentName);
    void showDropMark(grids::PropertyGridItem* dragged, QPoint point);
    // The first group of the parameter, then that group's first group, and so on.
    QStringList groupsOutward(const QString& name) const;

    CQNServerConnection* m_connection;
    kestrel::Ptr<kestrel::iComponentInfo> m_component;
    kestrel::Ptr<kestrel::iComponentInfo> m_parent;
    kestrel::Ptr<kestrel::iPropertyCollection> m_parentCollection;
    bool m_implementationGrid = false;
    bool m_runtimeGrid = false;
    bool m_suspendExpandRecording = false;
    bool m_promotePageGrid = false;
    std::function<void()> m_orderSync;
    ifacepromo::Records m_pending;
    ifacepromo::Records m_applied;
};
