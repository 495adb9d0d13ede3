// CLinkNode and CComponentNode: one component of a protocol diagram.
#include "nodes/ui/LinkNode.h"

#include <unordered_set>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>

#include <QtCore/QEventLoop>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QMessageBox>

#include "nodes/model/AddOnKinds.h"
#include "connection/model/ComponentIconMgr.h"
#include "nodes/model/ComponentNodeRefresh.h"
#include "nodes/model/KeepPropertiesPreview.h"
#include "appframe/Application.h"
#include "appframe/OwnedWorker.h"
#include "appframe/UiDispatcher.h"
#include "nodes/ui/DiagramLinks.h"
#include "nodes/model/LinkNodeNameHelper.h"
#include "nodes/ui/LinkNodeText.h"
#include "nodes/model/LinkRouting.h"
#include "nodes/model/LiveNodeTable.h"
#include "connection/model/ComponentDefStruct.h"
#include "nodes/ui/NodeBitmap.h"
#include "appframe/ColorRef.h"
#include "nodes/model/NodeText.h"
#include "grids/model/ParameterRunOptions.h"
#include "nodes/ui/PipeStarter.h"
#include "nodes/ui/ProtocolNode.h"
#include "diagram/GoGridView.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/OnFailure.h"
#include "kestrel/StringValue.h"
#include "kestrel/iParameter.h"
#include "zqcore/MemoryByteStream.h"
#include "connection/model/ServerConnection.h"
#include "core/model/UserPreferences.h"
#include "connection/model/ValidationResults.h"
#include "core/ui/ApplicationServices.h"
#include "core/ui/DiagramView.h"
#include "core/ui/ExplorerLookup.h"
#include "core/ui/ProtocolDocument.h"
#include "core/model/UIText.h"
#include "connection/model/ServerList.h"
#include "nodes/ui/NodeDocument.h"
#include "Xylem/ComponentIdentity.h"
#include "appframe/Text.h"
#include "diagram/GoBitmap.h"
#include "diagram/GoDocument.h"
#include "diagram/GoSelection.h"
#include "diagram/GoText.h"
#include "diagram/GoView.h"
#include "kestrel/Constants.h"
#include "kestrel/PropertyUtils.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/TextLists.h"
#include "zqbaseclient/MemoryHints.h"

namespace {

// Keeps one diagram item, its component and its visible parts in step. The component's parameters
// are the lasting store: a refresh reads them into members, and the icon, label, ports and add-on
// images are drawn from these. Initialize builds the icon and label, and much of the drawing code
// does nothing before it has run. Count labels, pipe marker and RareState are made only on demand.
// Kept node pointers are checked against a table of live addresses and serial numbers, and the
// parameters' change stamp lets an unchanged place go unwritten.
constexpr const char16_t* kClass = u"CLinkNode";
// The attribute word of each port type, in type order.
constexpr const char16_t* kPortWords[3] = {u"ComponentTakesInput", u"ComponentReturnsPass", u"ComponentReturnsFail"};
// The height of the name under the icon.
constexpr int kLabelHeight = 18;
// The height of the pipe index beside the icon.
constexpr int kPipeIndexHeight = 22;
// Deeper nesting than any protocol may have: a walk that goes further is going round a cycle.
constexpr int kNodeNesting = 64;

// A missing collection, property or value gives an empty text, so callers need no test of their
// own.
kestrel::WideString textOfParameter(const kestrel::iPropertyCollection* parameters, const char16_t* name) {
    kestrel::WideString text(u"");
    const kestrel::iProperty* property = parameters != nullptr ? parameters->find(name) : nullptr;
    if (property != nullptr && !property->hasNullValue()) {
        property->getValue().getString(text);
    }
    return text;
}

bool equalsAZ(const kestrel::WideString& text, const char16_t* other) {
    return text.c_str() != nullptr && text.equalsNoCase(other);
}

// Whether the property's own value is the text itself, not a value that only reads as it.
bool holdsText(const kestrel::iProperty& property, const char16_t* text) {
    // The tag is compared first because the static_cast is valid only for a StringValue.
    const kestrel::Value& raw = property.getRawValue();
    return raw.getClassTag() == kestrel::StringValue::Tag() &&
           static_cast<const kestrel::StringValue&>(raw).getString() == text;
}

// Room for the point text of two integers of 32 bits, the space between them and the terminator.
constexpr std::size_t kPointTextUnits = 24;

// The point text "x y" ("%d %d") of an icon place, written where the caller keeps it: after one edit
// every node's text is made only to be found equal to the one stored, and needs no heap text.
void writePointText(QPoint location, char16_t (&text)[kPointTextUnits]) {
    // The point (120, -45) gives "120 -45". The longest text, two times -2147483648 with the
    // space, takes 23 units and fills the buffer with its terminator.
    kestrel::util::Int64ToStr(location.x(), text, kPointTextUnits);
    std::size_t at = 0;
    while (text[at] != 0) {
        ++at;
    }
    text[at++] = u' ';
    kestrel::util::Int64ToStr(location.y(), text + at, kPointTextUnits - at);
}

// The order key a component reads from a point stored as "x y": x, and -y above it (in 32 bits).
std::int64_t storedLocationMetric(QPoint location) {
    // Negated as unsigned because -y overflows for the smallest int. For (3, -2) negatedY is 2 and
    // the key is 3 + 2 * 16777216 = 33554435. The result has to agree with the component's
    // getLocationMetric, or saveLocation would recalculate it for unchanged nodes.
    const auto negatedY = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(location.y()));
    return static_cast<std::int64_t>(location.x()) + static_cast<std::int64_t>(negatedY) * 16777216;
}

}  // namespace

namespace {

// The nodes that exist, with their serial numbers; UI thread only, like the nodes. A node is entered
// by the address of its diagram object, so that an object pointer kept across user actions is asked
// about as it is, without being looked into; a node pointer is converted to it by a fixed offset
// (the base is not virtual), which reads nothing of a node that is gone.
LiveNodeTable& liveNodes() {
    static LiveNodeTable nodes;
    return nodes;
}

// Raised before use, so the first node gets 1 and 0 can stand for no live node. A number is not
// given twice, which tells a new node from a deleted one at the same address.
std::uint64_t g_lastSerial = 0;

}  // namespace

// State that a node can do without, behind one pointer, so that a node without it pays only for a
// null pointer.
struct CLinkNode::RareState {
    CCacheDisplayAttr displayAttr;
    CEditingStateCache editingStates;
    std::map<std::u16string, std::u16string> sqlDesignerState;
    CNodeDiffState diffState;
};

// Creates the block when it is missing, so it is meant for writing. GetSQLDesignerState and
// GetEditingState test m_rare themselves and create nothing.
CLinkNode::RareState& CLinkNode::rare() {
    if (m_rare == nullptr) {
        m_rare = std::make_unique<RareState>();
    }
    return *m_rare;
}

CCacheDisplayAttr& CLinkNode::GetDisplayAttr() { return rare().displayAttr; }

// The shared empty map lets a caller read without an allocation for the node.
const std::map<std::u16string, std::u16string>& CLinkNode::GetSQLDesignerState() const {
    static const std::map<std::u16string, std::u16string> none;
    return m_rare != nullptr ? m_rare->sqlDesignerState : none;
}

void CLinkNode::SetSQLDesignerState(const std::map<std::u16string, std::u16string>& state) {
    rare().sqlDesignerState = state;
}

CNodeDiffState& CLinkNode::GetDiffState() { return rare().diffState; }

void CLinkNode::CacheEditingState(CLinkNode* node, const char16_t* name, int state) {
    kestrel::guarded(kClass, u"CacheEditingState", [&] {
        if (node != nullptr) {
            node->rare().editingStates.Cache(name, state);
        }
    });
}

// The state is set to 0 first, so for a null node or one without RareState the caller finds 0 and
// not its old value.
bool CLinkNode::GetEditingState(CLinkNode* node, const char16_t* name, int& state) {
    return kestrel::guarded(kClass, u"GetEditingState", [&] {
        state = 0;
        return node != nullptr && node->m_rare != nullptr && node->m_rare->editingStates.Get(name, state);
    });
}

// The component may be null. The node enters the live table under the address of its CGoObject
// part, and the destructor and both liveness tests must use that same conversion.
CLinkNode::CLinkNode(CQNServerConnection* connection, kestrel::iComponentInfo* component)
    : m_component(component), m_connection(connection), m_liveSerial(++g_lastSerial) {
    SetGrabChildSelection(true);
    m_checkpoint.SetComponent(component);
    liveNodes().insert(static_cast<const CGoObject*>(this), m_liveSerial);
}

// Tells the run that counts this node when a change makes the node start or stop holding it up.
// StopsRun is read when the notice is made and again when it goes out of scope, and only a
// difference is reported: from false to true gives NoteNodeStoppingRun(true). So the notice must
// be declared before the members that StopsRun depends on are changed.
class CLinkNode::RunStopNotice {
public:
    explicit RunStopNotice(CLinkNode& node) : m_node(node), m_stopped(node.StopsRun()) {}
    ~RunStopNotice() {
        if (m_node.m_runCountedIn != nullptr && m_node.StopsRun() != m_stopped) {
            m_node.m_runCountedIn->NoteNodeStoppingRun(!m_stopped);
        }
    }
    RunStopNotice(const RunStopNotice&) = delete;
    RunStopNotice& operator=(const RunStopNotice&) = delete;

private:
    CLinkNode& m_node;
    const bool m_stopped;
};

// Takes the node's share out of the count before the pointer is dropped; a node that does not stop
// the run has no share in it. Afterwards neither a second call nor a RunStopNotice reports
// anything.
void CLinkNode::leaveRunCount() {
    if (m_runCountedIn != nullptr && StopsRun()) {
        m_runCountedIn->NoteNodeStoppingRun(false);
    }
    m_runCountedIn = nullptr;
}

CLinkNode::~CLinkNode() {
    // A diagram closing lets its nodes go one after another: the small blocks the node before let go
    // (its parts, its component, its parameters) are merged now, while they are still in the cache,
    // rather than in one walk of them all long after (zqb::mergeFreedBlocks).
    zqb::mergeFreedBlocks();
    // A node deleted while in its diagram stops no run of it any more.
    leaveRunCount();
    // Erased ahead of the rest, so that whatever LeaveMainFrame or ClearComments reaches is
    // already told that this node is gone.
    liveNodes().erase(static_cast<const CGoObject*>(this));
    LeaveMainFrame();
    // An exception that leaves a destructor ends the program, hence the guarded form.
    kestrel::guardedDestructor(u"CLinkNode", [&] { ClearComments(); });
}

// The parts are the node's child items, each deleted with it: the icon, the name label, the ports
// and their count labels, the pipe marker.
void CLinkNode::AskAheadOfDeletion(int step) const {
    // Each step asks for memory one pointer further on: the node itself, then its table place and
    // the first words of the component, then the whole component, then its parameters. A step
    // reads through pointers that an earlier step has asked for; done in one go, each read would
    // wait for the memory before it. All of this only warms the cache and changes no state.
    if (step == 0) {
        CGoObject::AskAheadOfDeletion(step);
        // From the allocator's header before it, which its free reads.
        zqb::prefetchObject(reinterpret_cast<const char*>(this) - 16, sizeof(CLinkNode) + 16);
        return;
    }
    const CGoObject* const parts[] = {m_icon,         m_label,          m_ports[0],       m_ports[1],
                                      m_ports[2],     m_countLabels[0], m_countLabels[1], m_countLabels[2],
                                      m_pipeStarter};
    for (const CGoObject* part : parts) {
        askAheadOfPartDeletion(part, step);
    }
    if (step == 1) {
        liveNodes().askForPlaceOf(static_cast<const CGoObject*>(this));
    }
    // The component's release starts from its own lines (the interface the node holds lies within
    // the object, past its own members) and its parameters'.
    const kestrel::iComponentInfo* component = m_component.get();
    if (component == nullptr) {
        return;
    }
    constexpr std::size_t kComponentBytes = 320;
    constexpr std::size_t kParametersBytes = 128;
    if (step == 1) {
        zqb::prefetchObject(component, sizeof(void*) * 2);
    } else if (step == 2) {
        // The cast to void gives the start of the complete object. It reads the object's virtual
        // table pointer, which step 1 has asked for.
        zqb::prefetchObject(dynamic_cast<const void*>(component), kComponentBytes);
    } else if (const kestrel::iPropertyCollection* parameters = component->getParameterValues()) {
        zqb::prefetchObject(parameters, kParametersBytes);
    }
}

bool CLinkNode::IsLiveObject(const CGoObject* object) { return liveNodes().serialAt(object) != 0; }

// The address alone is not enough, as a new node may be made where a deleted one was. If node 7 is
// deleted and node 9 gets its address, the question for serial 7 is answered false. Serial 0 is
// never live.
bool CLinkNode::IsLive(const CLinkNode* node, std::uint64_t serial) {
    return serial != 0 && liveNodes().serialAt(static_cast<const CGoObject*>(node)) == serial;
}

// Null when there is no component, so callers have to test the result or pass it to a helper that
// takes null.
kestrel::iPropertyCollection* CLinkNode::GetParameters() const {
    return m_component.get() != nullptr ? m_component->getParameterValues() : nullptr;
}

namespace {

// Atomic only so that nodes on different threads never race on it.
std::atomic<std::uint64_t> g_componentChanges{0};

}  // namespace

// Relaxed order is enough, as the number is only compared with one read earlier and orders no
// other memory.
std::uint64_t CLinkNode::GetComponentChangeCount() { return g_componentChanges.load(std::memory_order_relaxed); }

// Each call raises the change count, even when the component stays the same, so that whoever kept
// a count can tell that a component pointer from before may be out of date. The constructor sets
// m_component directly and does not count.
void CLinkNode::holdComponent(kestrel::iComponentInfo* component) {
    m_component = kestrel::Ptr<kestrel::iComponentInfo>(component);
    g_componentChanges.fetch_add(1, std::memory_order_relaxed);
}

// A node without a component answers -1, the same value that ClearLocalAndRuntimeIDs gives a
// component to take its id away.
int CLinkNode::GetLocalID() const { return m_component.get() != nullptr ? m_component->getLocalID(false) : -1; }

void CLinkNode::SetServerConnection(CQNServerConnection* connection) {
    m_connection = kestrel::Ptr<CQNServerConnection>(connection);
}

// Builds the parts and then fills them from the component. It is to be called once for a node,
// since a second call would add another icon and label. With placeFromSettings the given location
// is replaced by the stored one before anything is placed.
void CLinkNode::Initialize(QPoint location, QSize size, bool placeFromSettings) {
    kestrel::guarded(kClass, u"Initialize(location, point)", [&] {
        SetSelectable(true);
        SetResizable(false);
        if (placeFromSettings) {
            location = GetStoredLocation();
        }
        auto* icon = new CNodeBitmap(GoRect::fromTopLeft(location, size));
        icon->KeepPlace();
        icon->SetSelectable(false);
        icon->SetDraggable(false);
        m_icon = icon;
        // Set before RefreshIcon, which works through m_nodeIcon and returns at once while it is
        // null.
        m_nodeIcon = icon;
        RefreshIcon();
        AddChildAtHead(icon);
        // The diagram's y grows upwards, so taking off the icon's height and 5 more puts the label
        // just below the icon.
        auto* label = new CLinkNodeText(this, QPoint(location.x(), location.y() - IconImageHeight - 5), QSize(240, 0),
                                        CGoText::DefaultFaceName(), kLabelHeight);
        label->SetEditable(true);
        label->SetSelectable(false);
        label->SetDraggable(false);
        label->SetResizable(false);
        m_label = label;
        UpdateDisplayName();
        AddChildAtTail(label);
        // The record counts of the outputs are made when a run first reports records for an
        // unconnected port (countLabel), and the pipe marker when the node first starts a pipe
        // (most never do): until then the node keeps the marker's place.
        m_keepsMarkerPlace = true;
        // KeptPlace gives an empty rectangle until both the icon and m_keepsMarkerPlace are set.
        CoverKeptPlace();
        RefreshFromComponent();
        UpdateAddOnImages();
        // The node's own notes; a protocol's notes are read when first asked for.
        CLinkNode::AddComments();
        // Only a node placed from its parameters can match them already. It is noted last, when
        // the place and the notes have both been read.
        if (placeFromSettings) {
            noteStoredAsWrittenBack();
        }
    });
}

// A count label made where a hidden one waits, on the icon's left edge, drawn just above the name
// label and below the other parts (the pass count first). Most nodes never show a count: a diagram
// of thousands keeps no hidden label for each of them.
CGoText* CLinkNode::countLabel(int type) {
    // Answers the label already made. Without an icon the result may be null, since the new label
    // takes its place from the icon.
    if (m_countLabels[type] != nullptr || m_icon == nullptr) {
        return m_countLabels[type];
    }
    auto* count = new CGoText(m_icon->GetSpotLocation(GoSpotLeftMiddle), QSize(0, kLabelHeight), QString(),
                              CGoText::DefaultFaceName(), kLabelHeight);
    count->SetBkMode(1);
    count->SetTextColor(appframe::FromColorRef(CPortKinds::GetPortColor(type)));
    count->SetVisible(false);
    count->SetSelectable(false);
    count->SetResizable(false);
    count->SetDraggable(false);
    // The pass count goes right behind the name label and the fail count right behind the pass
    // count. If the fail count was made first, a later pass count is still put between it and the
    // name label, so the order comes out the same.
    CGoObject* after = type == CPort::FailPort && m_countLabels[CPort::PassPort] != nullptr
                           ? static_cast<CGoObject*>(m_countLabels[CPort::PassPort])
                           : m_label;
    if (!InsertChildAfter(GoPosition(after), count)) {
        AddChildAtTail(count);
    }
    m_countLabels[type] = count;
    return count;
}

void CLinkNode::RefreshFromComponent() {
    kestrel::guarded(kClass, u"RefreshFromComponent", [&] {
        if (m_label != nullptr) {
            const kestrel::WideString name = GetDisplayName();
            m_label->SetString(appframe::toQString(name));
        }
        updatePorts();
    });
}

void CLinkNode::updatePorts() { UpdatePortsDisplay(); }

// Makes the ports agree with the words in VLT_ComponentAttributes. Without that parameter all
// three ports are wanted; with an empty list none is. If the list names input and pass only, an
// existing fail port is deleted, unless a pipe hangs on it: then the port stays and
// ComponentReturnsFail is added to the list again.
void CLinkNode::UpdatePortsDisplay() {
    if (m_icon == nullptr) {
        return;
    }
    kestrel::iPropertyCollection* parameters = GetParameters();
    const bool listed = parameters != nullptr && parameters->find(VLT_ComponentAttributes) != nullptr;
    // Read from the component each time rather than kept in every node.
    kestrel::Array<kestrel::WideString> attributes;
    if (listed) {
        NodeText::ListOf(parameters, VLT_ComponentAttributes, attributes);
    }
    bool wanted[3] = {!listed, !listed, !listed};
    for (std::uint32_t i = 0; i < attributes.getSize() && listed; ++i) {
        for (int type = 0; type < 3; ++type) {
            wanted[type] = wanted[type] || attributes[i] == kPortWords[type];
        }
    }
    bool kept = false;
    for (int type = 0; type < 3; ++type) {
        if (wanted[type] && m_ports[type] == nullptr) {
            CPort* port = type == CPort::InputPort ? static_cast<CPort*>(new CInputPort) : new COutputPort(type);
            port->SetTransparentColor(QColor(255, 0, 255));
            m_ports[type] = port;
            AddChildAtTail(port);
        } else if (!wanted[type] && m_ports[type] != nullptr) {
            if (m_ports[type]->GetNumLinks() > 0) {
                // A port with pipes stays, and so does its word.
                attributes.add(kestrel::WideString(kPortWords[type]));
                kept = true;
                continue;
            }
            CPort* port = m_ports[type];
            // The member is cleared before the port is removed and deleted, so that nothing called
            // on the way finds a dying port through this node.
            m_ports[type] = nullptr;
            RemoveChild(port);
            delete port;
        }
    }
    // Written only when a word was put back; an ordinary refresh changes no parameter.
    if (kept && listed) {
        NodeText::SetList(parameters, VLT_ComponentAttributes, attributes);
    }
    placePorts();
}

// Changes the word list and leaves the ports to UpdatePortsDisplay. Turning off a port that still
// has pipes therefore does not last: the word taken out here is put back there. Turning on a port
// that is already listed adds no second word. Without parameters the call throws.
void CLinkNode::TurnOnPort(int type, bool on) {
    kestrel::guarded(kClass, u"TurnOnPort", [&] {
        const char16_t* word = CPortKinds::GetPortAttribute(type);
        kestrel::iPropertyCollection* parameters = GetParameters();
        if (parameters == nullptr) {
            kestrel::throwNullDereference();
        }
        kestrel::Array<kestrel::WideString> words;
        NodeText::ListOf(parameters, VLT_ComponentAttributes, words);
        const std::uint32_t at = words.find(word);
        if (on && at == kestrel::Array<kestrel::WideString>::npos) {
            words.add(kestrel::WideString(word));
        } else if (!on && at != kestrel::Array<kestrel::WideString>::npos) {
            words.remove(at);
        }
        if (parameters->find(VLT_ComponentAttributes) == nullptr) {
            NodeText::DeclareText(m_component.get(), VLT_ComponentAttributes, nullptr);
        }
        NodeText::SetList(parameters, VLT_ComponentAttributes, words);
        UpdatePortsDisplay();
    });
}

// Each port shows its kind's image; the input port sits on the icon's left edge, the outputs just
// inside its right edge, fail below pass.
void CLinkNode::placePorts() {
    // The images are set first, because the places below are worked out from the ports' own spots,
    // which depend on their size.
    for (int type = 0; type < 3; ++type) {
        CPort* port = m_ports[type];
        if (port == nullptr) {
            continue;
        }
        int width = 0;
        int height = 0;
        CPortKinds::GetPortSize(type, width, height);
        // The designer's own image of the kind; its path is the cache key.
        port->SetResource(CNodeBitmap::BuiltInPath(CPortKinds::GetPortBitmapID(type)), QSize(width, height), 0,
                          QStringLiteral("PNG"), true);
    }
    if (CPort* input = m_ports[CPort::InputPort]) {
        input->SetSpotLocationOffset(GoSpotCenter, *m_icon, GoSpotLeftMiddle, -4, 0);
    }
    int failWidth = 0;
    int failHeight = 0;
    CPortKinds::GetPortSize(CPort::FailPort, failWidth, failHeight);
    if (CPort* pass = m_ports[CPort::PassPort]) {
        pass->SetSpotLocationOffset(GoSpotLeftMiddle, *m_icon, GoSpotRightMiddle, -14, 0);
    }
    // With y growing upwards, further down means a negative offset: an image 16 high gives -19.
    if (CPort* fail = m_ports[CPort::FailPort]) {
        // One image height and a gap below the pass port, on the icon rather than under its label.
        fail->SetSpotLocationOffset(GoSpotLeftMiddle, *m_icon, GoSpotRightMiddle, -14, -failHeight - 3);
    }
    // A port is made at the origin before it is placed: the node covers only where its parts are.
    ShrinkToFit();
}

QPoint CLinkNode::SaveLocation() {
    const QPoint location = GetIconLocation();
    SaveLocation(location);
    return location;
}

// The value 0 means that there is no stamp to go by, and checkWrittenBack then takes nothing as
// known.
std::uint64_t CLinkNode::parameterStamp() const {
    const kestrel::iParameterCollection* parameters =
        m_component.get() != nullptr ? m_component->getParameterValuesAsParameterCollection() : nullptr;
    return parameters != nullptr ? parameters->getChangeStamp() : 0;
}

// Forgets what is known to be stored as soon as the parameters may have changed: with no stamp,
// another stamp or another component, as stamps of two components say nothing about each other. On
// return component and stamp are the present ones, so a caller may set the known flags after it.
void CLinkNode::checkWrittenBack() {
    const std::uint64_t now = parameterStamp();
    if (now == 0 || now != m_writtenBack.stamp || m_writtenBack.component != m_component.get()) {
        m_writtenBack.locationKnown = false;
        m_writtenBack.notesKnown = false;
        m_writtenBack.notes.deallocate();
        m_writtenBack.component = m_component.get();
        m_writtenBack.stamp = now;
    }
}

// Skips the write when the same place was stored last and no parameter has changed since. After
// one edit this ends the call early for the nodes that did not move.
void CLinkNode::SaveLocation(QPoint location) {
    kestrel::guarded(kClass, u"SaveLocation", [&] {
        checkWrittenBack();
        if (m_writtenBack.locationKnown && m_writtenBack.location == location) {
            return;
        }
        // Dropped before the write, so that an exception leaves the place unknown rather than
        // wrongly known.
        m_writtenBack.locationKnown = false;
        saveLocation(location);
        m_writtenBack.locationKnown = m_writtenBack.stamp != 0;
        m_writtenBack.location = location;
        // The write may itself have moved the stamp. Without taking it anew, the next
        // checkWrittenBack would see our own write as someone else's change.
        stampWrittenBack();
    });
}

void CLinkNode::saveLocation(QPoint location) {
    // Runs within SaveLocation's guard.
    if (m_component.get() != nullptr) {
        char16_t text[kPointTextUnits];
        writePointText(location, text);
        kestrel::iPropertyCollection* parameters = GetParameters();
        if (kestrel::iProperty* point = parameters != nullptr ? parameters->find(VLT_ComponentPoint) : nullptr) {
            // A point that already says where the icon is stays as it is, and so does the place
            // its component's order was worked out from, unless that was worked out from another
            // text: after one edit every other node is written back unchanged, and a text set
            // again, with every place forgotten, would have each one read back for the next sort.
            if (holdsText(*point, text)) {
                if (m_component->getLocationMetric() != storedLocationMetric(location)) {
                    m_component->reCalcLocationMetric();
                }
                return;
            }
            point->setValue(text);
        } else {
            // The parameter is made empty and then looked up again to take the text. The second
            // find is tested too, so a component that did not take the parameter is left without a
            // point.
            m_component->setParameter(VLT_ComponentPoint, u"StringType", 0, u"", u"");
            if (kestrel::iProperty* made = parameters != nullptr ? parameters->find(VLT_ComponentPoint) : nullptr) {
                made->setValue(text);
            }
        }
        // The metric is derived from the point, so a new text makes the old one stale and would
        // leave the component at its former place in the order.
        m_component->reCalcLocationMetric();
    }
}

// Lets a node that was just loaded count as written without writing it. The stored text, the
// metric and the notes must all be exactly what a save would produce; one mismatch leaves place
// and notes unknown, and the next save does its work. A point stored as "50,-50" is read as the
// same place, yet is not the text "50 -50", and so does not pass.
void CLinkNode::noteStoredAsWrittenBack() {
    checkWrittenBack();
    kestrel::iPropertyCollection* parameters = GetParameters();
    const kestrel::iProperty* point = parameters != nullptr ? parameters->find(VLT_ComponentPoint) : nullptr;
    if (m_writtenBack.stamp == 0 || point == nullptr) {
        return;
    }
    const QPoint location = GetIconLocation();
    char16_t text[kPointTextUnits];
    writePointText(location, text);
    kestrel::Array<kestrel::WideString> items;
    if (!holdsText(*point, text) || m_component->getLocationMetric() != storedLocationMetric(location) ||
        !notesStoredAsWritten(items)) {
        return;
    }
    m_writtenBack.locationKnown = true;
    m_writtenBack.location = location;
    m_writtenBack.notesKnown = true;
    m_writtenBack.notes = std::move(items);
}

// The text is split at spaces and commas and must give exactly two parts. "120 -45" gives (120,
// -45); a missing, empty or three-part text gives the default place (50, -50).
QPoint CLinkNode::GetStoredLocation() const {
    return kestrel::guarded(kClass, u"GetStoredLocation", [&] {
        kestrel::Array<kestrel::WideString> parts;
        const kestrel::WideString point = textOfParameter(GetParameters(), VLT_ComponentPoint);
        kestrel::util::singleStringToMultipleStrings(point.c_str() != nullptr ? point.c_str() : u"", u" ,", parts, true);
        return parts.getSize() == 2 ? QPoint(kestrel::util::stringToInteger(parts[0].c_str(), nullptr, true),
                                             kestrel::util::stringToInteger(parts[1].c_str(), nullptr, true))
                                    : QPoint(50, -50);
    });
}

// A stored location is that of the icon, which need not be the node's corner, so the difference is
// applied to the whole node. With the icon at (100, -100) and (130, -80) stored, the node moves by
// (30, 20). A zero difference moves nothing.
void CLinkNode::MoveToStoredLocation() {
    kestrel::guarded(kClass, u"MoveToStoredLocation", [&] {
        const QPoint shift = GetStoredLocation() - GetIconLocation();
        if (!shift.isNull()) {
            SetLocation(GetTopLeft() + shift);
        }
    });
}

namespace {

// UI thread only, like the nodes.
std::uint64_t g_pipeIndexWrites = 0;

}  // namespace

std::uint64_t CLinkNode::GetPipeIndexWriteCount() { return g_pipeIndexWrites; }

// As long as no marker exists, an index of 0 or less is only remembered in m_pipeIndex, and the
// first positive one makes the marker. From then on the marker holds the index. Before Initialize
// there is no place kept for it and the call has no effect, though the write count goes up all the
// same.
void CLinkNode::SetPipeIndex(int index, const PipeStarterFacts* documentFacts) {
    ++g_pipeIndexWrites;
    kestrel::guarded(kClass, u"SetPipeIndex", [&] {
        if (m_pipeStarter == nullptr) {
            if (!m_keepsMarkerPlace) {
                return;
            }
            if (index <= 0) {
                m_pipeIndex = index;
                return;
            }
            makePipeStarter();
        }
        m_pipeStarter->SetPipeIndex(index, documentFacts);
    });
}

// Reads the index from where SetPipeIndex last put it: the marker if there is one, else
// m_pipeIndex. Before Initialize the answer is -1.
int CLinkNode::GetProcessingOrder() const {
    if (m_pipeStarter != nullptr) {
        return m_pipeStarter->GetPipeIndex();
    }
    return m_keepsMarkerPlace ? m_pipeIndex : -1;
}

// The rectangle a marker would take if it were made now. It is empty once the marker exists, as
// the marker then covers its place itself.
GoRect CLinkNode::KeptPlace() const {
    if (!m_keepsMarkerPlace || m_pipeStarter != nullptr || m_icon == nullptr) {
        return GoRect{};
    }
    return CPipeStarter::PlaceBeside(m_icon->GetLocation(), kPipeIndexHeight, CGoText::DefaultFaceName());
}

// Puts the marker behind the name label and the count labels that directly follow it, and so below
// the ports. If the children are label, pass count, input port, the loop stops at the port and the
// marker goes between the last two.
void CLinkNode::makePipeStarter() {
    auto starter = std::make_unique<CPipeStarter>(this, kPipeIndexHeight, CGoText::DefaultFaceName());
    CGoObject* after = m_label;
    for (GoPosition pos = m_label != nullptr ? GoPosition(m_label) : GoPosition(); pos;) {
        CGoObject* part = GetNextChild(pos);
        if (part != m_label && part != m_countLabels[0] && part != m_countLabels[1] && part != m_countLabels[2]) {
            break;
        }
        after = part;
    }
    // The marker is owned here until the children have taken it. If neither way of adding it
    // works, the throw lets the unique_ptr delete it.
    if (!(after != nullptr ? InsertChildAfter(GoPosition(after), starter.get()) : AddChildAtTail(starter.get()))) {
        kestrel::throwNullDereference();
    }
    m_pipeStarter = starter.release();
}

// The node's own bitmap was told in Initialize to keep its place and is asked for that one.
// Another icon object is asked for its plain location, and without an icon the node's own location
// stands in.
QPoint CLinkNode::GetIconLocation() const {
    if (m_icon != nullptr && m_icon == m_nodeIcon) {
        return m_nodeIcon->GetKeptLocation();
    }
    return m_icon != nullptr ? m_icon->GetLocation() : GetLocation();
}

bool CLinkNode::IsPtOnIcon(QPoint point, bool withMarks) const {
    if (m_icon == nullptr) {
        return false;
    }
    if (m_icon->PtInObject(point)) {
        return true;
    }
    // The marks (the ports) count only when asked.
    if (withMarks) {
        for (CPort* port : m_ports) {
            if (port != nullptr && port->PtInObject(point)) {
                return true;
            }
        }
    }
    return false;
}

// A type outside 0 to 2 gives null, so callers may pass one on without a test.
CPort* CLinkNode::GetPort(int type) const { return type >= 0 && type < 3 ? m_ports[type] : nullptr; }

// A negative type asks about all ports together. A type above 2 has no port and gives false.
bool CLinkNode::HasLinks(int type) const {
    if (type >= 0) {
        const CPort* port = GetPort(type);
        return port != nullptr && port->GetNumLinks() > 0;
    }
    return HasConnectedPorts();
}

bool CLinkNode::HasConnectedPorts() const {
    for (CPort* port : m_ports) {
        if (port != nullptr && port->GetNumLinks() > 0) {
            return true;
        }
    }
    return false;
}

bool CLinkNode::HasAnyPort() const { return m_ports[0] != nullptr || m_ports[1] != nullptr || m_ports[2] != nullptr; }

namespace {

// The node at the other end of a pipe at a port of the type.
CLinkNode* farEndOf(const CGoLink* link, int type) {
    // The node's input port is the "to" end of its pipes, so the far end is the "from" port; for
    // an output it is the other way round. An end that is not a CPort gives null.
    const auto* port = dynamic_cast<const CPort*>(type == CPort::InputPort ? link->GetFromPort() : link->GetToPort());
    return port != nullptr ? port->GetNode() : nullptr;
}

}  // namespace

// The first pipe found is answered; further pipes between the same two ports are not looked for.
CGoLink* CLinkNode::FindLinkTo(int type, const CLinkNode* other) const {
    const CPort* port = GetPort(type);
    if (port == nullptr || other == nullptr) {
        return nullptr;
    }
    for (CGoLink* link : port->GetLinks()) {
        if (farEndOf(link, type) == other) {
            return link;
        }
    }
    return nullptr;
}

void CLinkNode::GetNodesOnPort(int type, kestrel::Array<CLinkNode*>& out, CGoSelection* selection) const {
    const CPort* port = GetPort(type);
    if (port == nullptr) {
        return;
    }
    for (CGoLink* link : port->GetLinks()) {
        if (CLinkNode* node = farEndOf(link, type)) {
            AddLinkNode(node, link, selection, out, -1);
        }
    }
}

// The link is selected before the node is looked up in the list, so two pipes to one node are both
// selected while the node is listed once. An index outside the list appends: with three nodes, 0
// puts the new one in front, and both -1 and 3 put it at the end.
void CLinkNode::AddLinkNode(CLinkNode* node, CGoLink* link, CGoSelection* selection, kestrel::Array<CLinkNode*>& out,
                            int index) {
    if (selection != nullptr && link != nullptr) {
        selection->ExtendSelection(link);
    }
    for (std::uint32_t i = 0; i < out.getSize(); ++i) {
        if (out[i] == node) {
            return;
        }
    }
    if (selection != nullptr) {
        selection->ExtendSelection(node);
    }
    if (index < 0 || static_cast<std::uint32_t>(index) >= out.getSize()) {
        out.add(node);
    } else {
        out.insertAt(static_cast<std::uint32_t>(index), node);
    }
}

kestrel::WideString CLinkNode::GetName() const {
    const char16_t* name = m_component.get() != nullptr ? m_component->getName() : nullptr;
    return kestrel::WideString(name != nullptr ? name : u"");
}

// Renaming a node that has a display name of its own leaves its label as it is, because
// GetDisplayName prefers m_displayName. Only for a protocol node does the name replace it.
void CLinkNode::SetName(const char16_t* name) {
    kestrel::guarded(kClass, u"SetName", [&] {
        if (m_component.get() != nullptr) {
            m_component->setName(name);
        }
        // A protocol node shows its name as its display name (the refresh takes it so), also after
        // a rename.
        if (m_refreshed && NodeText::StartsWithAZ(m_iconName.c_str(), VLT_ProtocolNode)) {
            m_displayName = name != nullptr ? name : u"";
        }
        RefreshFromComponent();
    });
}

// Three sources in order: the node's own text once it has been refreshed and is not empty, then
// the component's display name, then its name.
kestrel::WideString CLinkNode::GetDisplayName() const {
    if (m_refreshed && !m_displayName.isEmpty()) {
        return m_displayName;
    }
    const char16_t* name = m_component.get() != nullptr ? m_component->getDisplayName() : nullptr;
    // The text from GetName lives until the end of this expression, long enough for the new
    // WideString to be built from its pointer.
    return kestrel::WideString(name != nullptr && name[0] != 0 ? name : GetName().c_str());
}

kestrel::WideString CLinkNode::GetComponentPath() const {
    const kestrel::WideString path = textOfParameter(GetParameters(), VLT_ComponentPath);
    // "Unknown" is what the refresh stores when no database path is known: it names no place.
    return path.equalsNoCase(VLT_ComponentPath_Unknown) ? kestrel::WideString(u"") : path;
}

kestrel::WideString CLinkNode::GetGUID() const { return kestrel::GetComponentGuidProperty(GetParameters()); }

kestrel::WideString CLinkNode::GetIconName() const { return textOfParameter(GetParameters(), u"ComponentIcon"); }

// An icon text decides alone, whatever the component is. Only without one is the component asked
// whether it is a protocol.
bool CLinkNode::IsProtocolNodeClass() const {
    const kestrel::WideString icon = GetIconName();
    if (icon.isEmpty()) {
        return m_component.get() != nullptr && m_component->findAs(kestrel::iProtocolInfo::Tag()) != nullptr;
    }
    return equalsAZ(icon, VLT_ProtocolNode);
}

// Adds to the list what can be reached from start through the outputs (downstream) or through the
// input (upstream). Nodes already listed on entry are neither added again nor walked through, and
// start is not added even when a cycle leads back to it. With pipes from A to B, A to C and B to
// C, a downstream walk from A adds B and C once each.
void CLinkNode::CollectLinkedNodes(CLinkNode* start, bool downstream, kestrel::Array<CLinkNode*>& nodes) {
    if (start == nullptr) {
        return;
    }
    // The nodes listed, the ones already there included, asked in one step each: a walk down a
    // chain of thousands of components asks once for every link.
    std::unordered_set<const CLinkNode*> listed;
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        listed.insert(nodes[i]);
    }
    kestrel::Array<CLinkNode*> pending;
    pending.add(start);
    while (pending.getSize() > 0) {
        // An explicit stack in place of recursion, so the length of a chain does not use up the
        // call stack.
        CLinkNode* node = pending[pending.getSize() - 1];
        pending.remove(pending.getSize() - 1);
        for (int type = 0; type < 3; ++type) {
            const bool output = type != CPort::InputPort;
            const CPort* port = node->GetPort(type);
            if (port == nullptr || output != downstream) {
                continue;
            }
            for (const CGoLink* link : port->GetLinks()) {
                const auto* other = dynamic_cast<const CPort*>(downstream ? link->GetToPort() : link->GetFromPort());
                CLinkNode* next = other != nullptr ? other->GetNode() : nullptr;
                // The insert succeeds only at the first meeting with a node, which is what ends
                // the walk on a cycle.
                if (next != nullptr && next != start && listed.insert(next).second) {
                    nodes.add(next);
                    pending.add(next);
                }
            }
        }
    }
}

// Null for a node outside any document as well as for one in a document of another kind.
iProtocolDocument* CLinkNode::GetProtocolDoc() const { return dynamic_cast<iProtocolDocument*>(GetDocument()); }

// In a subprotocol document the question is passed on to that document's root node, until a
// document of another kind answers it. A subprotocol document without a root node gives null.
iProtocolDocument* CLinkNode::GetTopLevelProtocolDoc() const {
    iProtocolDocument* doc = GetProtocolDoc();
    if (doc == nullptr || doc->GetKind() != ProtocolDocumentKind::Subprotocol) {
        return doc;
    }
    CProtocolNode* root = doc->GetRootNode();
    return root != nullptr ? root->GetTopLevelProtocolDoc() : nullptr;
}

// The component is swapped before the refresh, since the refresh reads m_component. The local id
// is kept and the checkpoint is read from the new component. Null is refused with an exception,
// and the old component stays.
void CLinkNode::SetComponentInfo(kestrel::iComponentInfo* component) {
    kestrel::guarded(kClass, u"SetComponentInfo", [&] {
        if (component == nullptr) {
            kestrel::throwNullDereference();
        }
        holdComponent(component);
        RefreshComponentInfoInternal(true, false, true);
    });
}

// Goes up the parents and keeps the last protocol node met, so the outermost one wins; the node
// itself counts as well. Without a protocol node on the way the answer is null. The step limit
// ends a parent chain that runs in a circle.
CLinkNode* CLinkNode::GetTopLevelProtocolNode() const {
    CLinkNode* top = nullptr;
    CLinkNode* node = const_cast<CLinkNode*>(this);
    for (int depth = 0; node != nullptr && depth < kNodeNesting; ++depth) {
        if (dynamic_cast<CProtocolNode*>(node) != nullptr) {
            top = node;
        }
        node = node->GetParentNode();
    }
    return top;
}

// There is no icon yet, so the refresh only reads and validates; the pictures come with
// Initialize. ConfigureAutoRename follows the refresh because it goes by the display name that the
// refresh sets.
CComponentNode::CComponentNode(CQNServerConnection* connection, kestrel::iComponentInfo* component, bool clearIds)
    : CLinkNode(connection, component) {
    kestrel::guarded(kClass, u"CLinkNode(IComponentInfo)", [&] {
        if (component != nullptr) {
            RefreshComponentInfoInternal(true, clearIds, true);
        }
        ConfigureAutoRename();
    });
}

// Makes Copy of a component node give a component node again. The ids need no clearing here, as
// Copy clears them itself.
CLinkNode* CComponentNode::NewEmptyNode(CQNServerConnection* connection, kestrel::iComponentInfo* component) const {
    return new CComponentNode(connection, component, false);
}

// ---- The refresh and what follows from it.

namespace {

// What the refresh asks of the application: the main frame's server explorer for a GUID's path,
// the server list of the settings store.
class AppRefreshServices : public iNodeRefreshServices {
public:
    explicit AppRefreshServices(CQNServerConnection* connection) : m_connection(connection) {}
    // The path is written only when an item with a path was found; a null or empty GUID is not
    // looked up.
    bool FindExplorerPathByGuid(const char16_t* guid, kestrel::WideString& path) override {
        const ComponentDefStruct* item =
            guid != nullptr && *guid != 0 ? iExplorerLookup::Get().FindItemPathByGuid(guid, true, true) : nullptr;
        if (item == nullptr || item->path.isEmpty()) {
            return false;
        }
        path = item->path;
        return true;
    }
    void GetRegistryServerList(kestrel::Array<kestrel::WideString>& servers) override {
        CQNServerList::GetRegistryServerList(servers);
    }
    kestrel::WideString GetServerVersion() override {
        return m_connection != nullptr ? m_connection->GetServerVersion() : kestrel::WideString(u"");
    }

private:
    CQNServerConnection* m_connection;
};

// The wait cursor for the length of a scope, where there is a screen to show it on.
class WaitCursor {
public:
    // Override cursors need a QGuiApplication. The answer is kept in m_shown so that the
    // destructor takes back exactly what was set here; as Qt stacks these cursors, such scopes may
    // nest.
    WaitCursor() : m_shown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (m_shown) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    ~WaitCursor() {
        if (m_shown) {
            QGuiApplication::restoreOverrideCursor();
        }
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_shown;
};

kestrel::iParameter* parameterOf(kestrel::iProperty* property) {
    return property != nullptr ? static_cast<kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag())) : nullptr;
}

}  // namespace

// Reads the component into the node again. The settings are taken over before the validation,
// because the late-loading flag among them decides which parameters are checked, and the icon
// comes last because it shows the outcome. With readCheckpoint the node's checkpoint is cleared
// and set from the parameters; without it the node's checkpoint wins and is written to the
// component.
void CLinkNode::RefreshComponentInfoInternal(bool validate, bool resetLocalId, bool readCheckpoint) {
    kestrel::guarded(kClass, u"RefreshComponentInfoInternal", [&] {
        m_checkpoint.SetComponent(m_component.get());
        AppRefreshServices services(m_connection.get());
        ComponentNodeSettings settings;
        CComponentNodeRefresh::Refresh(m_component.get(), resetLocalId, readCheckpoint, &services, settings);
        // Parameter scripts that run protocols on the server do so through the connection's
        // validation runner; a connection that is not logged on has none to give yet.
        if (m_connection.get() != nullptr && m_connection->GetState() == CQNServerConnection::StateLoggedOn) {
            // Given ahead of ValidateParameters below, so that the runner is in place when the
            // parameters are checked.
            if (kestrel::iParameterCollection* parameters = m_component->getParameterValuesAsParameterCollection()) {
                parameters->setRunnerSoap(m_connection->getValidationRunner(false));
            }
        }
        takeSettings(settings);
        if (readCheckpoint) {
            m_checkpoint.Clear();
            m_checkpoint.SetIdentifier(u"");
            if (settings.checkpointRead) {
                m_checkpoint.SetIdentifier(settings.checkpointId.c_str());
                m_checkpoint.SetState(settings.checkpointState);
                m_checkpoint.SetRecordCount(settings.checkpointCount);
                m_checkpoint.SetFlags(settings.checkpointFlags);
            }
        } else {
            m_checkpoint.UpdateCheckpointParameter();
        }
        // GetRuntimeID fills only an empty id, so the old one has to go for a changed local id to
        // show in it.
        m_runtimeId = kestrel::WideString();
        if (validate) {
            ValidateParameters();
        }
        if (m_icon != nullptr) {
            UpdateIconAndPortsDisplay(false);
        }
    });
}

// The notice comes first so that StopsRun is read under the old settings. The four options go to
// m_requested only; their images change when UpdateAddOnImages finds them different from m_shown.
void CLinkNode::takeSettings(const ComponentNodeSettings& settings) {
    const RunStopNotice notice(*this);
    m_refreshed = true;
    m_delayLoading = settings.delayLoading;
    m_iconName = settings.iconName;
    m_displayName = settings.displayName;
    m_disabled = settings.disabled;
    m_requested[0] = settings.runToCompletion != 0;
    m_requested[1] = settings.runParallel != 0;
    m_requested[2] = settings.generalError != 0;
    m_requested[3] = settings.dataTypeError != 0;
    if (m_label != nullptr) {
        m_label->SetString(appframe::toQString(m_displayName));
    }
}

void CLinkNode::UpdateDisplayName() {
    if (m_label != nullptr) {
        const CQNUserPreferences& preferences = CQNUserPreferences::GetInstance();
        // The value -1 lifts the limit when the user wants the whole text shown.
        m_label->SetLineLimit(preferences.displayAllLinkText ? -1 : preferences.numLinesOfLinkText);
    }
}

// With toComponent false only the node and its label change, and the next refresh may bring the
// component's text back. A component without the display name parameter is not given one.
void CLinkNode::SetDisplayName(const char16_t* text, bool toComponent) {
    kestrel::guarded(kClass, u"SetDisplayName", [&] {
        // The component keeps the system form of the text, the label shows its form for the user.
        if (toComponent && GetParameters() != nullptr) {
            if (kestrel::iProperty* property = GetParameters()->find(VLT_ComponentDisplayName)) {
                kestrel::WideString stored(text != nullptr ? text : u"");
                UIText::StandardizeForSystem(stored);
                property->setValue(stored.c_str());
            }
        }
        m_displayName = text != nullptr ? text : u"";
        UIText::StandardizeForUI(m_displayName);
        if (m_label != nullptr) {
            m_label->SetString(appframe::toQString(m_displayName));
        }
    });
}

void CLinkNode::EditDisplayName(CGoView* view) {
    kestrel::guarded(kClass, u"EditDisplayName", [&] {
        if (view == nullptr || m_label == nullptr || !m_label->IsEditable()) {
            return;
        }
        // The label is never selected on its own: it is the selected node's label that is renamed.
        view->GetSelection()->ExtendSelection(this);
        m_label->DoStartEdit(view, m_label->GetTopLeft());
    });
}

// The old registrant is offered to SetOriginalPackage before it is overwritten. Changing
// "lab/align" to "me" therefore leaves "lab/align" in VLT_OriginalPackage.
void CLinkNode::SetAuthor(const char16_t* text) {
    kestrel::guarded(kClass, u"SetAuthor", [&] {
        m_author = text != nullptr ? text : u"";
        kestrel::iPropertyCollection* parameters = GetParameters();
        if (parameters == nullptr || m_component.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        if (kestrel::iProperty* registrant = parameters->find(VLT_Registrant)) {
            SetOriginalPackage();
            registrant->setValue(m_author.c_str());
            return;
        }
        // Without a registrant there is no package to remember, so the parameter is only made and
        // filled.
        m_component->setParameter(VLT_Registrant, VLT_StringType, 0, u"", u"");
        parameters->find(VLT_Registrant)->setValue(m_author.c_str());
    });
}

// Remembers the registrant as the original package, once: a value already there is not replaced,
// so later changes of the author keep the first one. Only a registrant with a slash counts as a
// package, the same test as in HasPackageAuthor.
void CLinkNode::SetOriginalPackage() {
    kestrel::guarded(kClass, u"SetOriginalPackage", [&] {
        kestrel::iPropertyCollection* parameters = GetParameters();
        if (parameters == nullptr || m_component.get() == nullptr || parameters->find(VLT_OriginalPackage) != nullptr) {
            return;
        }
        const kestrel::WideString registrant = textOfParameter(parameters, VLT_Registrant);
        if (registrant.isEmpty() || registrant.find(u"/") == kestrel::WideString::npos) {
            return;
        }
        m_component->setParameter(VLT_OriginalPackage, VLT_StringType, 0, u"", u"");
        parameters->find(VLT_OriginalPackage)->setValue(registrant.c_str());
    });
}

bool CLinkNode::HasPackageAuthor() const {
    const kestrel::WideString author = NodeText::TextOf(GetParameters(), VLT_Registrant);
    return !author.isEmpty() && author.find(u"/") != kestrel::WideString::npos;
}

// Drops the remembered package when the author is that package again, since it then tells nothing
// new. If "lab/align" was changed to "me" and back, the parameter goes.
void CLinkNode::ClearOriginalPackage() {
    kestrel::guarded(kClass, u"ClearOriginalPackage", [&] {
        kestrel::iPropertyCollection* parameters = GetParameters();
        if (parameters == nullptr || parameters->find(VLT_OriginalPackage) == nullptr) {
            return;
        }
        const kestrel::WideString package = textOfParameter(parameters, VLT_OriginalPackage);
        // Two empty texts have a test of their own, so that a null text also counts as equal to an
        // empty one.
        if (package == m_author || (package.isEmpty() && m_author.isEmpty())) {
            parameters->remove(VLT_OriginalPackage);
        }
    });
}

// A node without such names holds a null pointer and not an empty array; GetAutoRenameNames hides
// the difference. The list is worked out from the display name and GUID of this moment.
void CLinkNode::ConfigureAutoRename() {
    kestrel::guarded(kClass, u"ConfigureAutoRename", [&] {
        const kestrel::WideString display = GetDisplayName();
        const kestrel::WideString guid = GetGUID();
        kestrel::Array<kestrel::WideString> names;
        CLinkNodeNameHelper::GetInstance().IsAutoRenameComponent(m_component.get(), display.c_str(), guid.c_str(),
                                                                 names);
        m_autoRenameNames =
            names.getSize() > 0 ? std::make_unique<kestrel::Array<kestrel::WideString>>(std::move(names)) : nullptr;
    });
}

const kestrel::Array<kestrel::WideString>& CLinkNode::GetAutoRenameNames() const {
    static const kestrel::Array<kestrel::WideString> none;
    return m_autoRenameNames != nullptr ? *m_autoRenameNames : none;
}

// An empty name asks whether the node has any auto-rename names at all. Otherwise one of them must
// equal the name with A-Z folded.
bool CLinkNode::MatchesPathText(const char16_t* name) const {
    if (name == nullptr || name[0] == 0) {
        return GetAutoRenameNames().getSize() > 0;
    }
    const kestrel::Array<kestrel::WideString>& names = GetAutoRenameNames();
    for (std::uint32_t i = 0; i < names.getSize(); ++i) {
        if (NodeText::EqualsAZ(names[i].c_str(), name)) {
            return true;
        }
    }
    return false;
}

// The new name goes to the node and its label only, not to the component. The layout is redrawn
// only when the name really differs from the one shown.
void CLinkNode::AutoRename() {
    kestrel::guarded(kClass, u"AutoRename", [&] {
        if (GetAutoRenameNames().getSize() == 0) {
            return;
        }
        kestrel::WideString name;
        const kestrel::WideString guid = GetGUID();
        if (!CLinkNodeNameHelper::GetInstance().GetAutoDisplayName(m_component.get(), GetName().c_str(), guid.c_str(),
                                                                   name) ||
            name == GetDisplayName()) {
            return;
        }
        SetDisplayName(name.c_str(), false);
        iProtocolDocument* doc = GetProtocolDoc();
        if (iDiagramView* view = doc != nullptr ? doc->GetDiagramView() : nullptr) {
            view->Redraw(DiagramRedraw::Layout);
        }
    });
}

// The icon name is read from the parameters first, as RefreshIcon goes by it. The ports come last
// because they are placed at the icon's edges, which a new image may move.
void CLinkNode::UpdateIconAndPortsDisplay(bool shrink) {
    kestrel::guarded(kClass, u"UpdateIconAndPortsDisplay", [&] {
        CComponentNodeRefresh::ParseComponentIcon(NodeText::TextOf(GetParameters(), VLT_ComponentIcon).c_str(), m_iconName);
        RefreshIcon();
        if (shrink) {
            ShrinkToFit();
        }
        UpdatePortsDisplay();
    });
}

// Tries the image the icon manager names, its red form while a parameter is invalid, and then the
// built-in one. If neither can be loaded only the size is set, so that label and ports still have
// an icon area to sit by. Without an icon manager a name other than the default serves as its own
// path, with id 0.
void CLinkNode::RefreshIcon() {
    if (m_nodeIcon == nullptr) {
        return;
    }
    const kestrel::WideString name = m_iconName.isEmpty() ? kestrel::WideString(CComponentIconMgr::DefaultIconName)
                                                          : m_iconName;
    long id = 0;
    kestrel::WideString path;
    if (CComponentIconMgr* iconManager = iApplicationResources::Get().GetComponentIcons()) {
        CComponentIconMgr& icons = *iconManager;
        if (m_parametersValid) {
            id = icons.GetIconResourceID(name.c_str());
            icons.GetIconPath(name.c_str(), path, true);
        } else {
            id = icons.GetRedIconResourceID(name.c_str());
            icons.GetRedIconPath(name.c_str(), path);
        }
    } else if (name.equalsNoCase(CComponentIconMgr::DefaultIconName)) {
        id = m_parametersValid ? CComponentIconMgr::DefaultIconId : CComponentIconMgr::DefaultRedIconId;
        path = name;
    } else {
        path = name;
    }
    const QSize size(IconImageWidth, IconImageHeight);
    if (!m_nodeIcon->SetResource(appframe::toQString(path), size, id, QStringLiteral("PNG"), true)) {
        // An icon that cannot be had shows the built-in one, red while a parameter is invalid.
        const bool ok = m_parametersValid;
        if (!m_nodeIcon->SetResource(ok ? QStringLiteral("ComponentNode") : QStringLiteral("ComponentNodeRed"), size,
                                     ok ? CComponentIconMgr::DefaultIconId : CComponentIconMgr::DefaultRedIconId,
                                     QStringLiteral("PNG"), true)) {
            m_nodeIcon->SetSize(size);
        }
    }
}

// ---- Identity.

kestrel::WideString CLinkNode::GetRuntimeID() {
    // Made on first demand and kept until it is cleared. While the component has no local id the
    // text stays empty, and the next call tries again.
    if (m_runtimeId.isEmpty()) {
        EnsureRunTimeID();
    }
    return GetRuntimeIDText();
}

// Makes nothing, so it can be asked of a const node. A null text is answered as an empty one.
const kestrel::WideString& CLinkNode::GetRuntimeIDText() const {
    static const kestrel::WideString empty(u"");
    return m_runtimeId.isNull() ? empty : m_runtimeId;
}

// Joins the parent's runtime id, which is made on the way if missing, with this node's local id. A
// negative local id means that none was given, and nothing is made.
void CLinkNode::EnsureRunTimeID() {
    if (m_component.get() == nullptr || m_component->getLocalID(false) < 0) {
        return;
    }
    const kestrel::WideString parent = m_parentNode != nullptr ? m_parentNode->GetRuntimeID() : kestrel::WideString(u"");
    m_runtimeId = CComponentNodeRefresh::MakeRunTimeID(parent.c_str(), m_component->getLocalID(false));
}

// Both go together: the runtime id is built from the local one and would otherwise outlive it.
void CLinkNode::ClearLocalAndRuntimeIDs() {
    if (m_component.get() != nullptr) {
        m_component->setLocalID(-1);
    }
    m_runtimeId = kestrel::WideString();
}

// ---- Copies and byte form.

CGoObject* CLinkNode::Copy() const { return Copy(0); }

// Copy makes its new node through this method, so a derived class overrides it to be copied as its
// own kind.
CLinkNode* CLinkNode::NewEmptyNode(CQNServerConnection* connection, kestrel::iComponentInfo* component) const {
    return new CLinkNode(connection, component);
}

// The component is cloned, so the copy changes parameters of its own, while the connection is
// shared. Bit 2 of the flags takes the highlight along and bit 1 the user checkpoint, so Copy(3)
// keeps both and Copy() neither. Pipes are not copied, and the ids are cleared because they belong
// to the original.
CLinkNode* CLinkNode::Copy(int flags) const {
    return kestrel::guarded(kClass, u"Copy", [&]() -> CLinkNode* {
        kestrel::Ptr<kestrel::iComponentInfo> clone;
        if (m_component.get() != nullptr) {
            kestrel::Object* copied = m_component->clone();
            clone = kestrel::Ptr<kestrel::iComponentInfo>(
                static_cast<kestrel::iComponentInfo*>(copied->getAs(kestrel::iComponentInfo::Tag())));
        }
        CLinkNode* copy = NewEmptyNode(m_connection.get(), clone.get());
        // The copy is in no diagram yet, so nothing else would delete it if a later step throws.
        kestrel::OnFailure drop([copy] { delete copy; });
        copy->SetGrabChildSelection(GetGrabChildSelection());
        copy->ClearLocalAndRuntimeIDs();
        copy->m_parametersValid = m_parametersValid;
        copy->m_displayName = m_displayName;
        if (m_autoRenameNames != nullptr) {
            copy->m_autoRenameNames = std::make_unique<kestrel::Array<kestrel::WideString>>(*m_autoRenameNames);
        }
        copy->m_disabled = m_disabled;
        for (int i = 0; i < 4; ++i) {
            copy->m_requested[i] = m_requested[i];
        }
        // Placed where the icon is now, not where the parameters say, so a move that was not saved
        // yet carries over. The members set above must come first, as Initialize draws from them.
        copy->Initialize(GetIconLocation(), QSize(175, 150), false);
        if ((flags & 2) != 0) {
            copy->SetHighlightState(m_highlight);
        }
        if ((flags & 1) != 0) {
            CopyCPObjects(copy);
        } else {
            // The cloned component brought the checkpoint parameter along, and without this the
            // next refresh could read it into the copy.
            copy->RemoveCheckpoints();
        }
        copy->m_affected = m_affected;
        copy->m_watchNumber = -1;
        copy->UpdateAddOnImages();
        return copy;
    });
}

void CLinkNode::SerializeToStream(kestrel::iByteOutputStream& out, bool implementation) const {
    kestrel::guarded(kClass, u"SerializeToStream", [&] {
        if (m_component.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        if (implementation) {
            m_component->serializeImplementation(out);
        } else {
            m_component->serialize(out);
        }
    });
}

void CLinkNode::SerializeToArray(kestrel::Array<unsigned char>& bytes, bool implementation) const {
    kestrel::guarded(kClass, u"SerializeToArray", [&] {
        zqMemoryByteOutputStream out;
        SerializeToStream(out, implementation);
        bytes = out.getBytes();
    });
}

// The members still describe the old content after deserialize, hence the refresh. It does not
// read the checkpoint: the node keeps its own and writes it into the new parameters.
void CLinkNode::SetFromSerializedFromStream(kestrel::iByteInputStream& in) {
    kestrel::guarded(kClass, u"SetFromSerializedFromStream", [&] {
        if (m_component.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        m_component->deserialize(in);
        RefreshComponentInfoInternal(true, false, false);
    });
}

void CLinkNode::SetFromSerialized(const kestrel::Array<unsigned char>& bytes) {
    kestrel::guarded(kClass, u"SetFromSerialized", [&] {
        zqMemoryByteInputStream in(bytes);
        SetFromSerializedFromStream(in);
    });
}

// ---- Parameters.

bool CLinkNode::ValidateParameters() {
    // Declared before m_parametersValid is touched, so that a run counting this node hears of a
    // change. The loop ends at the first invalid parameter. Parameters without flag bit 2, and
    // those whose scripts a late-loading node holds back, are passed over, so true means only that
    // none of the checked ones is invalid.
    const RunStopNotice notice(*this);
    return kestrel::guarded(kClass, u"ValidateParameters", [&] {
        const bool before = m_parametersValid;
        m_parametersValid = true;
        WaitCursor wait;
        kestrel::iPropertyCollection* parameters = GetParameters();
        for (std::uint32_t i = 0; parameters != nullptr && i < parameters->getSize(); ++i) {
            const kestrel::iParameter* parameter = parameterOf(parameters->get(i));
            if (parameter == nullptr || (parameter->getFlags() & 2) == 0 || !AllowDynamicParameterScript(parameter, 0)) {
                continue;
            }
            if (!ParameterUtil::IsParameterValid(parameter, nullptr)) {
                m_parametersValid = false;
                break;
            }
        }
        // The icon depends on validity only through its normal or red image, so it is loaded again
        // only when the answer changed.
        if (before != m_parametersValid) {
            RefreshIcon();
        }
        return m_parametersValid;
    });
}

// The starting value true also holds when the search fails inside guardedCatch, so an error in it
// does not hold a parameter back. A null parameter is allowed as well.
bool CLinkNode::AllowDynamicParameterScript(const kestrel::iParameter* parameter, int kind) const {
    if (parameter == nullptr) {
        return true;
    }
    bool allowed = true;
    kestrel::guardedCatch(kClass, u"AllowDynamicParameterScript", [&] {
        // Only a node that loads late holds scripts back: the others need not look for one.
        allowed = !(m_delayLoading && HasDynamicParamScript(parameter, kind, true));
    });
    return allowed;
}

bool CLinkNode::HasDynamicParamScript(const kestrel::iParameter* parameter, int kind, bool followGroups) const {
    return kestrel::guarded(kClass, u"HasDynamicParamScript", [&] {
        kestrel::Array<const kestrel::iParameter*> visited;
        return hasDynamicScript(parameter, kind, followGroups, visited);
    });
}

// Two groups that hold each other would be followed for ever: each group is looked into once.
bool CLinkNode::hasDynamicScript(const kestrel::iParameter* parameter, int kind, bool followGroups,
                                 kestrel::Array<const kestrel::iParameter*>& visited) const {
    // The kind selects the scripts: 0 looks at all three, 1 at the enabling script and 2 at the
    // legal values script. A script counts when it contains the word below. A group counts when
    // one of its members does, if groups are followed.
    if (parameter == nullptr) {
        return false;
    }
    constexpr const char16_t* kRunsProtocol = u"Cadence";
    if ((kind == 0 || kind == 2) && NodeText::ContainsAZ(parameter->getLegalValuesScript(), kRunsProtocol) &&
        parameter->getLegalValuesScript() != nullptr) {
        return true;
    }
    if ((kind == 0 || kind == 1) && parameter->getEnablingScript() != nullptr &&
        NodeText::ContainsAZ(parameter->getEnablingScript(), kRunsProtocol)) {
        return true;
    }
    if (kind == 0 && parameter->getValidationScript() != nullptr &&
        NodeText::ContainsAZ(parameter->getValidationScript(), kRunsProtocol)) {
        return true;
    }
    const auto* group = static_cast<const kestrel::iGroupParameter*>(parameter->findAs(kestrel::iGroupParameter::Tag()));
    if (!followGroups || group == nullptr || m_component.get() == nullptr) {
        return false;
    }
    for (std::uint32_t i = 0; i < visited.getSize(); ++i) {
        if (visited[i] == parameter) {
            return false;
        }
    }
    // Entered before its members are looked at. If G1 holds G2 and G2 holds G1, the second visit
    // to G1 finds it here and ends with false.
    visited.add(parameter);
    kestrel::Array<kestrel::WideString> members;
    group->getMembers(members);
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        const kestrel::iParameter* member = m_component->findParameter(members[i].c_str());
        if (member == parameter) {
            return false;
        }
        if (hasDynamicScript(member, kind, true, visited)) {
            return true;
        }
    }
    return false;
}

// Without the parameter nothing happens at all, so the node does not show as disabled while its
// component could not record it.
void CLinkNode::SetDisabled(int flags) {
    kestrel::guarded(kClass, u"SetDisabled", [&] {
        kestrel::iPropertyCollection* parameters = GetParameters();
        kestrel::iProperty* property = parameters != nullptr ? parameters->find(VLT_ComponentDisabled) : nullptr;
        if (property == nullptr) {
            return;
        }
        property->setValue(kestrel::IntegerValue(flags));
        // Brackets the change of m_disabled, so that a run counting this node learns whether it
        // now stops there.
        const RunStopNotice notice(*this);
        m_disabled = flags;
        UpdateAddOnImages();
    });
}

void CLinkNode::SetHighlightState(int state) {
    m_highlight = state;
    UpdateAddOnImages();
}

// A protocol node outside any document goes by its owner document, but is not scrolled to, since
// that document's view does not hold it. The state adds 1 for on and 2 for current, so a current
// highlighted node gets 3.
void CLinkNode::SetHighlight(bool on, bool current) {
    iProtocolDocument* doc = GetProtocolDoc();
    if (doc == nullptr) {
        if (const auto* protocol = dynamic_cast<const CProtocolNode*>(this)) {
            doc = protocol->GetOwnerDoc();
        }
    }
    if (doc == nullptr) {
        return;
    }
    if (iDiagramView* view = on && GetProtocolDoc() == doc ? doc->GetDiagramView() : nullptr) {
        view->GetGoView()->ScrollToObject(this);
    }
    SetHighlightState((on ? 1 : 0) + (current ? 2 : 0));
}

// ---- Option states and add-on images.

void CLinkNode::SetRunToCompletionState(int mode) { m_requested[0] = mode != 0; UpdateAddOnImages(); }
// Like its neighbours it only records the wish and leaves the component alone; UpdateAddOnImages
// compares m_requested with m_shown and redraws the option images if they differ.
void CLinkNode::SetRunParallelState(int on) { m_requested[1] = on != 0; UpdateAddOnImages(); }
void CLinkNode::SetOnGeneralErrorState(int on) { m_requested[2] = on != 0; UpdateAddOnImages(); }
void CLinkNode::SetOnDataTypeErrorState(int on) { m_requested[3] = on != 0; UpdateAddOnImages(); }

CAddOnObject* CLinkNode::GetAddOn(int kind) const {
    for (const auto& [shownKind, addOn] : m_addOns) {
        if (shownKind == kind) {
            return addOn;
        }
    }
    return nullptr;
}

// The entry is erased before the object is deleted, so that GetAddOn cannot answer a dying image.
void CLinkNode::removeAddOn(int kind) {
    const auto found =
        std::find_if(m_addOns.begin(), m_addOns.end(), [kind](const auto& shown) { return shown.first == kind; });
    if (found == m_addOns.end()) {
        return;
    }
    CAddOnObject* addOn = found->second;
    m_addOns.erase(found);
    RemoveChild(addOn);
    delete addOn;
}

// Brings one image into the wanted state. One that is already shown with the same parameter and is
// not outdated is only made visible; an outdated one, or one with another parameter, is removed
// and made anew.
void CLinkNode::showAddOn(int kind, bool show, int parameter, int xOffset) {
    if (!show) {
        removeAddOn(kind);
        return;
    }
    if (CAddOnObject* shown = GetAddOn(kind)) {
        if (!shown->IsResourceOutdated() && shown->GetParameter() == parameter) {
            shown->SetVisible(true);
            return;
        }
        removeAddOn(kind);
    }
    // Owned here until it is a child: an image that cannot be described (a watch window id
    // without a glass) throws from SetObjectAttrs.
    auto addOn = std::make_unique<CAddOnObject>(kind, this, parameter);
    addOn->SetObjectAttrs(xOffset);
    addOn->SetVisible(true);
    // The list may throw while it grows, and the unique_ptr still owns the image then. It is
    // released only in the call that makes it a child.
    m_addOns.emplace_back(kind, addOn.get());
    AddChildAtTail(addOn.release());
}

void CLinkNode::DrawOnIcon(QPainter&, const QRectF&) {}

// Brings all add-on images in line with the node's state, and is called after each change of it.
// It runs under guardedCatch, so an image that fails does not break the change that asked for it.
// Before the icon exists there is nothing to draw on.
void CLinkNode::UpdateAddOnImages() {
    kestrel::guardedCatch(kClass, u"DrawObject", [&] {
        if (m_icon == nullptr) {
            return;
        }
        showAddOn(CAddOnKinds::Disabled, (m_disabled & 7) != 0, 0, 0);
        showAddOn(CAddOnKinds::Highlight, (m_highlight & 3) != 0, 0, 0);
        bool changed = false;
        for (int i = 0; i < 4; ++i) {
            changed = changed || m_requested[i] != m_shown[i];
        }
        // The option images are rebuilt together because the place of one depends on which others
        // are shown.
        if (changed) {
            removeAddOn(CAddOnKinds::RunToCompletion);
            removeAddOn(CAddOnKinds::ParallelProcessing);
            removeAddOn(CAddOnKinds::ErrorHandling);
            for (int i = 0; i < 4; ++i) {
                m_shown[i] = m_requested[i];
            }
            // Each image moves the ones after it by 50. With all three the offsets are 0, 50 and
            // 100; with parallel and error only they are 0 and 50; error alone sits at 0.
            const int parallelOffset = m_shown[0] != 0 ? 50 : 0;
            showAddOn(CAddOnKinds::RunToCompletion, m_shown[0] != 0, 0, 0);
            showAddOn(CAddOnKinds::ParallelProcessing, m_shown[1] != 0, 0, parallelOffset);
            showAddOn(CAddOnKinds::ErrorHandling, m_shown[2] != 0 || m_shown[3] != 0, 0,
                      m_shown[1] != 0 ? parallelOffset + 50 : parallelOffset);
        }
        showAddOn(CAddOnKinds::Checkpoint, DrawCheckPointIcon(), 0, 0);
        if (!m_checkpoint.IsSet()) {
            // Without a checkpoint the bits 4 and 8 have no meaning, and left standing they would
            // make IsCheckpointRunnable true once a checkpoint is set again.
            m_checkpoint.SetState(m_checkpoint.GetState() & ~12);
        }
        if (m_watchNumber >= 0) {
            showAddOn(CAddOnKinds::Watch, true, m_watchNumber, 0);
        } else {
            removeAddOn(CAddOnKinds::Watch);
        }
        // The error mark follows the top-level document's run errors while its errors window is open.
        auto* top = dynamic_cast<iNodeRunDocument*>(GetTopLevelProtocolDoc());
        showAddOn(CAddOnKinds::Error, top != nullptr && top->AreErrorsShown() && top->NodeHasError(this), 0, 0);
    });
}

// ---- Checkpoints and node state.

void CLinkNode::SetUserCheckpoint(bool on) {
    kestrel::guarded(kClass, u"SetUserCheckpoint", [&] {
        // Asking for the state the node already has changes nothing, so no update is called for.
        if ((on && !CanHaveCheckpoint()) || m_checkpoint.IsUserCheckpoint() == on) {
            return;
        }
        m_checkpoint.SetUserCheckpoint(on);
        // A data watch does not outlive the node's checkpoint.
        if (!m_checkpoint.IsSet() && m_watchNumber > 0) {
            SetDataWatch(false, m_watchNumber, true);
        }
        UpdateAddOnImages();
        SetUpdateNeeded(true);
    });
}

// The component's parameter goes along with the node's state, since the next refresh that reads
// checkpoints would otherwise bring it back.
void CLinkNode::RemoveCheckpoints() {
    kestrel::guarded(kClass, u"RemoveCheckpoints", [&] {
        m_checkpoint.Clear();
        m_checkpoint.SetIdentifier(u"");
        if (m_component.get() != nullptr) {
            m_component->deleteParameter(VLT_ComponentCheckpoint);
        }
        UpdateAddOnImages();
    });
}

// Keeps only the StateSet bit: the checkpoint stays, while the count and time of its data are put
// back to -1 and 0. A node with state 0 has nothing to clear.
void CLinkNode::ClearCheckpointData() {
    kestrel::guarded(kClass, u"ClearCheckpointData", [&] {
        if (m_checkpoint.GetState() == 0) {
            return;
        }
        m_checkpoint.SetState(m_checkpoint.GetState() & CCheckpointStateHolder::StateSet);
        m_checkpoint.SetRecordCount(-1);
        m_checkpoint.SetDataTimeStamp(0);
        UpdateAddOnImages();
    });
}

// Only a user checkpoint is copied, and the target's flags become FlagUser alone. The target's
// component is set before the update, because the parameter is written there and must not end up
// in the original.
void CLinkNode::CopyCPObjects(CLinkNode* target) const {
    kestrel::guarded(kClass, u"CopyCPObjects", [&] {
        if (target == nullptr || !m_checkpoint.IsUserCheckpoint()) {
            return;
        }
        CCheckpointStateHolder& theirs = target->m_checkpoint;
        theirs.SetIdentifier(m_checkpoint.GetIdentifier().c_str());
        theirs.SetState(m_checkpoint.GetState());
        theirs.SetRecordCount(m_checkpoint.GetRecordCount());
        theirs.SetFlags(CCheckpointStateHolder::FlagUser);
        theirs.SetComponent(target->m_component.get());
        theirs.UpdateCheckpointParameter();
        target->UpdateAddOnImages();
    });
}

// Needs a node that is not affected by a change, a checkpoint that is set, and at least one of the
// state bits 4 and 8. With state 4 and m_affected 1 the answer is false.
bool CLinkNode::IsCheckpointRunnable() const {
    return m_affected != 1 && m_checkpoint.IsSet() && (m_checkpoint.GetState() & 12) != 0;
}

// The test keeps repeated calls from asking for an update each time.
void CLinkNode::SetNodeStateAffected() {
    if (m_affected != 1) {
        m_affected = 1;
        SetUpdateNeeded(true);
    }
}

bool CLinkNode::IsInSubprotocolDocument() const {
    const iProtocolDocument* doc = GetProtocolDoc();
    return doc != nullptr && doc->GetKind() == ProtocolDocumentKind::Subprotocol;
}

// ---- Keep properties.

namespace {

// Each local file is shown to the user, who decides whether it goes to the server; the question is
// asked on the UI thread.
class AskingFiles : public iKeepPropertiesFiles {
public:
    AskingFiles(appframe::Application* app, std::stop_token stop) : m_app(app), m_stop(std::move(stop)) {}
    bool ConfirmCopy(const char16_t* localPath) override {
        if (m_app == nullptr) {
            return false;
        }
        const QString path = appframe::toQString(kestrel::WideString(localPath));
        // Called on the worker thread; the dispatcher puts the question on the UI thread and
        // brings back the answer. The path is captured by value, so the question does not depend
        // on this call's locals. A missing answer, such as after a stop, counts as no.
        const std::optional<bool> yes = m_app->dispatcher().ask<bool>(m_stop, [path] {
            return QMessageBox::question(nullptr, QStringLiteral("Keep Properties"),
                                         QStringLiteral("Copy the local file\n%1\nto the server to preview its data?")
                                             .arg(path)) == QMessageBox::Yes;
        });
        return yes.value_or(false);
    }

private:
    appframe::Application* m_app;
    std::stop_token m_stop;
};

}  // namespace

// Null when there is no parent node, the parent has no component, or that component is not a
// protocol.
kestrel::iProtocolInfo* CLinkNode::enclosingProtocol() const {
    kestrel::iComponentInfo* parent = m_parentNode != nullptr ? m_parentNode->GetComponentInfo() : nullptr;
    return parent != nullptr ? static_cast<kestrel::iProtocolInfo*>(parent->findAs(kestrel::iProtocolInfo::Tag()))
                             : nullptr;
}

// The component's own parameter is used when it exists, is not a promoted group member and has a
// text. In all other cases the names come from the data file.
void CLinkNode::GetKeepProperties(kestrel::Array<kestrel::WideString>& names) {
    kestrel::guarded(kClass, u"GetKeepProperties", [&] {
        const kestrel::iParameter* keep = m_component.get() != nullptr ? m_component->findParameter(VLT_KeepProperties)
                                                                       : nullptr;
        const kestrel::WideString text = NodeText::TextOf(GetParameters(), VLT_KeepProperties);
        if (keep == nullptr || NodeText::EqualsAZ(keep->getType(), VLT_PromotedGroupMemberType) || text.isEmpty()) {
            LoadDataFromFile(names);
            return;
        }
        const kestrel::WideString guid = NodeText::TextOf(GetParameters(), VLT_ComponentGUID);
        CKeepPropertiesPreview::GetKeepProperties(m_connection.get(), m_component.get(), enclosingProtocol(), guid.c_str(),
                                                  nullptr, names);
    });
}

bool CLinkNode::LoadDataFromFile(kestrel::Array<kestrel::WideString>& names) {
    // The work runs on a thread of its own while this one keeps an event loop going. Simply
    // waiting would hang, because AskingFiles needs this thread to show its question. The worker's
    // references to locals stay valid, as the function does not go on before the loop has been
    // told to quit.
    return kestrel::guarded(kClass, u"LoadDataFromFile", [&] {
        WaitCursor wait;
        auto* app = dynamic_cast<appframe::Application*>(QCoreApplication::instance());
        kestrel::iProtocolInfo* protocol = enclosingProtocol();
        // Read here: the worker reads no parameter of the component.
        const kestrel::WideString guid = NodeText::TextOf(GetParameters(), VLT_ComponentGUID);
        bool answered = false;
        std::exception_ptr failure;
        QEventLoop loop;
        appframe::OwnedWorker worker;
        worker.start([&](std::stop_token stop) {
            try {
                AskingFiles files(app, stop);
                answered = CKeepPropertiesPreview::LoadDataFromFile(m_connection.get(), m_component.get(),
                                                                    protocol, guid.c_str(), &files, names);
            } catch (...) {
                failure = std::current_exception();
            }
            // Queued rather than called, because the loop belongs to this object's thread and a
            // quit before exec has begun would be lost. The queued one waits until exec runs and
            // then ends it.
            QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        });
        // The window keeps painting; the user's input waits until the answer is in.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        // Stopped before failure and answered are read, so that the thread no longer writes to
        // them.
        worker.stop();
        if (failure) {
            // An exception that left the thread function would end the program, so it was kept
            // there and goes on to the caller from here.
            std::rethrow_exception(failure);
        }
        return answered;
    });
}
