// CPropPageDataTypes: the icon choice and the three ports' data types and comments.
#include "browser/ui/PropPageDataTypes.h"

#include <memory>

#include <QtGui/QFont>
#include <QtGui/QPixmap>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionGroupBox>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "browser/ui/MultiImageStatic.h"
#include "browser/ui/PropPageIcons.h"
#include "connection/model/ComponentIconMgr.h"
#include "connection/model/ConnectionDataSource.h"
#include "core/model/ServerDataSource.h"
#include "definitions/model/InterfaceEditorRules.h"
#include "definitions/model/InterfacePortRules.h"
#include "dialogs/ui/MultiSelectDlg.h"
#include "nodes/ui/LinkNode.h"
#include "sqldesigner/ui/GoResourceBitmap.h"
#include "nodes/ui/DiagramLinks.h"
#include "kestrel/Constants.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

constexpr const char16_t* kDataTypesClass = u"CPropPageDataTypes";

// A port's picture from the program's resources, at its own size.
QLabel* makeDataTypesPortPicture(int port, QWidget* parent) {
    // The label gets its fixed size at once because placePortPictures reads its width and height
    // before any layout has run. It is a child of the page, not of a group box, so its position is
    // in page coordinates. The accessible name is the group's caption without surrounding spaces.
    auto* picture = new QLabel(parent);
    picture->setPixmap(QPixmap(CGoResourceBitmap::ResourcePath(ifaceports::PictureResource(port), QStringLiteral("Bitmap"))));
    picture->setFixedSize(picture->pixmap().size());
    picture->setAccessibleName(appframe::toQString(kestrel::WideString(ifaceports::GroupCaption(port))).trimmed());
    return picture;
}

// Where a group box draws its caption, in its parent's coordinates.
QRect dataTypesGroupPart(const QGroupBox& group, QStyle::SubControl part) {
    // QGroupBox keeps its own option setup protected, so the fields the style needs to find the
    // caption are filled in by hand. The title, alignment and font metrics decide where the
    // caption lies; leaving one out would put the pictures beside the wrong spot.
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = group.title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = group.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.fontMetrics = group.fontMetrics();
    // The style answers in the group's own coordinates; adding the group's position turns that
    // into page coordinates, where the pictures are moved.
    return group.style()->subControlRect(QStyle::CC_GroupBox, &option, part, &group).translated(group.pos());
}

}  // namespace

// The page lives in stages: Initialize stores the ports' types and comments, OnInitDialog builds
// the widgets from them, and the Extract methods and GetSelectedIconName read the result. The node
// is kept by reference and asked for its ports in OnInitDialog, so it must outlive the page. The
// icon manager may be null; the combo is then left unfilled and no icon name is reported.
CPropPageDataTypes::CPropPageDataTypes(CLinkNode& node, CComponentIconMgr* icons, QWidget* parent)
    : CQN_PropertyPage(parent), m_node(node), m_iconManager(icons) {}

CPropPageDataTypes::~CPropPageDataTypes() = default;

kestrel::WideString CPropPageDataTypes::GetHelpTopic() const {
    return kestrel::WideString(u"user\\ui\\dialogs\\edit_dialog_ports_icon.htm");
}

QWidget* CPropPageDataTypes::MainControl() const { return m_icons; }

// This and the next four accessors return null for a port outside 0 to 2 instead of indexing past
// the three port states.
QListWidget* CPropPageDataTypes::TypeList(int port) const { return port >= 0 && port < 3 ? m_ports[port].list : nullptr; }
QPushButton* CPropPageDataTypes::TypesButton(int port) const { return port >= 0 && port < 3 ? m_ports[port].button : nullptr; }
QLineEdit* CPropPageDataTypes::CommentEdit(int port) const { return port >= 0 && port < 3 ? m_ports[port].edit : nullptr; }
QLabel* CPropPageDataTypes::PortPicture(int port) const { return port >= 0 && port < 3 ? m_ports[port].picture : nullptr; }
QLabel* CPropPageDataTypes::GroupPicture(int port) const {
    return port >= 0 && port < 3 ? m_ports[port].groupPicture : nullptr;
}

// The choices are built on the first call and shared by all pages of the process; later calls
// return the same object.
const CPropPageDataTypes::Texts& CPropPageDataTypes::TypeChoices() {
    static Texts choices;
    static bool read = false;
    if (!read) {
        // Set before the read, so that a failed read is not tried again each time a types button
        // is clicked.
        read = true;
        Texts recordTypes;
        // Without a server, or when the read fails, only "Generic" is offered for the rest of the
        // process; the failure is logged, as the page has nothing more to say about it.
        kestrel::guardedCatch(kDataTypesClass, u"OnInitDialog", [&] {
            std::unique_ptr<iServerDataReader> reader = PrimaryServerDataSource()();
            kestrel::Ptr<kestrel::iPropertyCollection> collection;
            reader->LoadData(u"DataRecordTypes", collection);
            for (std::uint32_t i = 0; collection.get() != nullptr && i < collection->getSize(); ++i) {
                recordTypes.add(kestrel::WideString(collection->get(i)->getName()));
            }
        });
        // Outside the guarded block, so the list is built even when the read stopped early, from
        // whatever names were collected up to then.
        choices = ifaceports::TypeChoices(recordTypes);
    }
    return choices;
}

// Must run before OnInitDialog, which copies the types and comments into the widgets; calling it
// later would not refresh them.
void CPropPageDataTypes::Initialize(const kestrel::WideString& inputTypes, const kestrel::WideString& inputComment,
                                    const kestrel::WideString& passTypes, const kestrel::WideString& passComment,
                                    const kestrel::WideString& failTypes, const kestrel::WideString& failComment) {
    const kestrel::WideString* types[] = {&inputTypes, &passTypes, &failTypes};
    const kestrel::WideString* comments[] = {&inputComment, &passComment, &failComment};
    for (int port = 0; port < 3; ++port) {
        m_ports[port].types = ifaceports::SplitTypes(*types[port]);
        // A second copy, because OnInitDialog replaces the other one with what is to be shown.
        // ExtractPortTypes returns this copy for a port the user has not edited, so merely opening
        // the page changes no types.
        m_ports[port].stored = m_ports[port].types;
        m_ports[port].comment = *comments[port];
    }
}

void CPropPageDataTypes::OnInitDialog() {
    kestrel::guardedCatch(kDataTypesClass, u"OnInitDialog", [this] {
        auto* prompt = new QLabel(appframe::toQString(kestrel::WideString(ifaceports::PagePrompt())), this);
        prompt->setWordWrap(true);
        prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_icons = new QComboBox(this);
        m_icons->setAccessibleName(QStringLiteral("Icon"));
        QGroupBox* groups[3] = {};
        for (int port = 0; port < 3; ++port) {
            PortState& state = m_ports[port];
            auto* group = new QGroupBox(appframe::toQString(kestrel::WideString(ifaceports::GroupCaption(port))), this);
            groups[port] = group;
            auto* grid = new QGridLayout(group);
            grid->addWidget(new QLabel(QStringLiteral("Data Type:"), group), 0, 0);
            state.list = new QListWidget(group);
            state.list->setAccessibleName(appframe::toQString(kestrel::WideString(ifaceports::DialogTitle(port))));
            grid->addWidget(state.list, 0, 1);
            state.button = new QPushButton(QStringLiteral("..."), group);
            state.button->setFixedWidth(30);
            grid->addWidget(state.button, 0, 2, Qt::AlignTop);
            grid->addWidget(new QLabel(QStringLiteral("Comments:"), group), 1, 0);
            state.edit = new QLineEdit(group);
            grid->addWidget(state.edit, 1, 1, 1, 2);
            grid->setRowStretch(0, 1);
            // The caption in the page's heading font; what the group holds keeps the page's font.
            group->setFont(HeadingFont());
            QFont plain = font();
            // Setting the weight explicitly, even to the value it already has, marks it as chosen
            // in the font. Without that mark Qt would let the children inherit the weight of the
            // group's heading font.
            plain.setWeight(font().weight());
            for (QWidget* child : group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                child->setFont(plain);
            }
            state.group = group;
            state.picture = makeDataTypesPortPicture(port, this);
            state.groupPicture = makeDataTypesPortPicture(port, this);
            // The port is captured by value, since the loop variable is gone by the time the
            // button is clicked.
            connect(state.button, &QPushButton::clicked, this, [this, port] { OnClickTypes(port); });
        }
        // Creates the icon preview, which placeControls positions and measures the port pictures
        // against, so it has to come first.
        loadIcons();
        placeControls(prompt, groups);
        // The page is shown for a node in a diagram: the ports it has are the active ones.
        for (int port = 0; port < 3; ++port) {
            PortState& state = m_ports[port];
            const CPort* shown = m_node.GetPort(port);
            // A null port means the node does not have it. Both flags must be set before
            // showPortPicture below, which decides from them whether the picture is visible.
            state.active = shown != nullptr;
            state.links = shown != nullptr && !shown->GetLinks().empty();
            state.types = ifaceports::ShownTypes(state.types, state.active);
            fillList(port);
            state.edit->setText(appframe::toQString(state.comment));
            showPortPicture(port);
        }
    });
}

void CPropPageDataTypes::placeControls(QLabel* prompt, QGroupBox* const (&groups)[3]) {
    // Placed on the page's drawing size, then kept by the proportional layout: the prompt widens
    // with the page, the icon choice and its preview stay, and the port groups share the height.
    // Inside a group its own layout places the labels, the list, the button and the comment.
    constexpr int kWidth = 440;
    constexpr int kHeight = 450;
    constexpr int kGroupTop = 104;
    constexpr int kGroupHeight = 110;
    // The real size is kept aside while the controls are placed at 440 by 450, and restored before
    // the layout is applied.
    const QSize shown = size();
    resize(kWidth, kHeight);
    prompt->setGeometry(10, 8, kWidth - 20, 34);
    m_icons->setGeometry(10, 52, 260, 24);
    m_preview->move(310, 44);
    for (int port = 0; port < 3; ++port) {
        // Each group starts 116 below the one before: tops at 104, 220 and 336. The last ends at
        // 446, just inside the height of 450, so a change to the group height or the gap has to be
        // checked against that height.
        groups[port]->setGeometry(10, kGroupTop + port * (kGroupHeight + 6), kWidth - 20, kGroupHeight);
    }
    // Needs the groups and the preview in place, and comes before the layout is attached so that
    // the pictures have their drawing positions by then.
    placePortPictures();
    m_layout.Attach(this);
    m_layout.SetWindowFlags(prompt, 2, 3);
    m_layout.SetWindowFlags(m_icons, 3, 3);
    m_layout.SetWindowFlags(m_preview, 3, 3);
    for (const PortState& state : m_ports) {
        m_layout.SetWindowFlags(state.group, 2, 0);
        m_layout.SetWindowFlags(state.picture, 3, 3);
        m_layout.SetWindowFlags(state.groupPicture, 3, 3);
    }
    resize(shown);
    m_layout.Apply();
    repositionGroupPictures();
}

void CPropPageDataTypes::placePortPictures() {
    // Beneath everything, so that the preview covers the 4 pixels each reaches under it.
    const QRect preview = m_preview->geometry();
    const int passHeight = m_ports[ifaceports::kPass].picture->height();
    for (int port = 0; port < 3; ++port) {
        QLabel* picture = m_ports[port].picture;
        const ifaceports::PicturePlace place = ifaceports::PortPicturePlace(
            port, preview.left(), preview.top(), preview.width(), preview.height(), picture->width(), picture->height(),
            passHeight);
        picture->move(place.left, place.top);
        picture->lower();
        // On its group, just after the caption.
        const QRect caption = dataTypesGroupPart(*m_ports[port].group, QStyle::SC_GroupBoxLabel);
        // Only the horizontal place is settled here; repositionGroupPictures sets the vertical
        // one. As QRect::right is the last column inside the rectangle, a caption from 20 to 69
        // puts the picture at 73, with three clear pixels between.
        m_ports[port].groupPicture->move(caption.right() + 4, m_ports[port].groupPicture->y());
        m_ports[port].groupPicture->raise();
    }
    m_preview->raise();
}

void CPropPageDataTypes::repositionGroupPictures() {
    // Level with the caption, which the style draws on or above the frame line.
    for (const PortState& state : m_ports) {
        // A resize can arrive before OnInitDialog has made the groups and pictures.
        if (state.group == nullptr || state.groupPicture == nullptr) {
            continue;
        }
        const QRect caption = dataTypesGroupPart(*state.group, QStyle::SC_GroupBoxLabel);
        // For a caption 17 high starting at 104 the centre is 112, so a picture 16 high is moved
        // to 104. The horizontal place is left as it was.
        state.groupPicture->move(state.groupPicture->x(), caption.center().y() - state.groupPicture->height() / 2);
    }
}

void CPropPageDataTypes::resizeEvent(QResizeEvent* event) {
    CQN_PropertyPage::resizeEvent(event);
    m_layout.Apply();
    // The pictures are siblings of the groups, not children, so they do not follow when the groups
    // move; they are set level again after each layout pass.
    repositionGroupPictures();
}

void CPropPageDataTypes::loadIcons() {
    if (m_iconManager != nullptr) {
        // The result tells whether the node's icon is in the list. While it is not,
        // GetSelectedIconName returns false, so the combo's current entry is not mistaken for a
        // choice.
        m_iconKnown = iconpages::FillIconCombo(*m_icons, *m_iconManager, m_node);
    }
    m_preview = iconpages::MakeIconPreview(*m_icons, this);
    // An icon the list does not hold stays until the user picks another.
    connect(m_icons, &QComboBox::currentIndexChanged, this, [this] { m_iconKnown = true; });
}

void CPropPageDataTypes::fillList(int port) {
    PortState& state = m_ports[port];
    state.list->clear();
    for (std::uint32_t i = 0; i < state.types.getSize(); ++i) {
        state.list->addItem(appframe::toQString(state.types[i]));
    }
}

void CPropPageDataTypes::OnClickTypes(int port) {
    kestrel::guardedCatch(kDataTypesClass, port == 0 ? u"OnClickInputTypes" : (port == 1 ? u"OnClickPassTypes" : u"OnClickFailTypes"),
                          [&] {
                              PortState& state = m_ports[port];
                              CMultiSelectDlg dialog(kestrel::WideString(ifaceports::DialogTitle(port)), TypeChoices(), true,
                                                     state.types, this);
                              if (dialog.DoModal() == CQuillonBaseDlg::IDOK) {
                                  state.types = dialog.GetSelected();
                                  // Set on OK even if the selection is the same as before. From
                                  // then on portOn and ExtractPortTypes go by the list instead of
                                  // the state the page was opened with.
                                  state.edited = true;
                              }
                              // Comes before ValidatePort, which counts the rows of the list and
                              // not the stored types. Both also run after a cancel, so a linked
                              // port whose list is empty brings the message again.
                              fillList(port);
                              ValidatePort(port);
                          });
}

void CPropPageDataTypes::ValidatePort(int port) {
    const PortState& state = m_ports[port];
    if (state.list != nullptr && state.list->count() == 0 && state.links) {
        // The message only informs: the empty list is kept.
        appframe::MessageBox(QString(), appframe::toQString(ifaceports::LinkedPortMessage(port))).exec(this);
    }
    showPortPicture(port);
}

bool CPropPageDataTypes::portOn(int port) const {
    const PortState& state = m_ports[port];
    // A port with links stays on whatever its list says.
    return state.links || (state.edited ? state.list != nullptr && state.list->count() != 0 : state.active);
}

void CPropPageDataTypes::showPortPicture(int port) {
    if (QLabel* picture = m_ports[port].picture) {
        picture->setVisible(portOn(port));
    }
}

bool CPropPageDataTypes::ExtractPortTypes(int port, kestrel::WideString& types, bool& active) const {
    active = false;
    const PortState& state = m_ports[port];
    if (state.list == nullptr) {
        // The page was not built, so there is nothing to report: active is false and types is left
        // untouched.
        return false;
    }
    if (!state.edited) {
        active = state.active;
        types = ifaceports::JoinTypes(state.stored);
        return true;
    }
    Texts names;
    for (int i = 0; i < state.list->count(); ++i) {
        names.add(appframe::toWideString(state.list->item(i)->text()));
    }
    // An edited port is active exactly when its list has at least one type; an empty list gives an
    // inactive port and still returns true.
    active = names.getSize() != 0;
    types = ifaceports::JoinTypes(names);
    return true;
}

kestrel::WideString CPropPageDataTypes::ExtractPortComment(int port) const {
    const PortState& state = m_ports[port];
    // Without the edit field the comment given to Initialize is returned, so it is not lost when
    // the page was never built.
    return state.edit != nullptr ? appframe::toWideString(state.edit->text()) : state.comment;
}

bool CPropPageDataTypes::GetSelectedIconName(kestrel::WideString& name) const {
    // False also covers an icon missing from the list that the user has not replaced, which lets
    // the caller tell it apart from a real choice.
    return m_icons != nullptr && m_iconManager != nullptr && m_iconKnown &&
           iconpages::SelectedIconName(*m_icons, *m_iconManager, name);
}
