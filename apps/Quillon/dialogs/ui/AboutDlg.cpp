// CAboutDlg: the about box's texts and the location's click.
#include "dialogs/ui/AboutDlg.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "Farwire2/LocatorSoap.h"
#include "connection/model/RemoteSoapHolder.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/ServerList.h"
#include "dialogs/model/ServerLoginRules.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/SoapUtils.h"

namespace {

// One command shared by all about boxes. The function-local static is built at first use, so the
// command can be set before any dialog exists.
std::function<void()>& homePageCommand() {
    static std::function<void()> command;
    return command;
}

// Null becomes an empty text, since the locator's getters return plain pointers.
kestrel::WideString textOf(const char16_t* text) { return kestrel::WideString(text != nullptr ? text : u""); }

}  // namespace

// Replaces the earlier command; setting an empty function makes a plain click on the location do
// nothing.
void CAboutDlg::SetHomePageCommand(std::function<void()> command) { homePageCommand() = std::move(command); }

// Builds the controls and gathers the texts into the fields; the labels stay empty until
// OnInitDialog copies the fields into them.
CAboutDlg::CAboutDlg(QWidget* parent) : CQuillonBaseDlg(100, parent, 15) {
    setWindowTitle(QStringLiteral("About Quillon"));
    SetTemplateSize(260, 150);
    auto* product = new QGroupBox(QStringLiteral("Quillon"), this);
    product->setGeometry(DluRect(7, 7, 246, 44));
    auto* server = new QGroupBox(QStringLiteral("Server (Active Connection)"), this);
    server->setGeometry(DluRect(7, 56, 246, 56));
    addValue(IDC_CLIENT_VERSION, 18, QStringLiteral("Version:"));
    addValue(IDC_BUILD_DATE, 32, QStringLiteral("Build Date:"));
    addValue(IDC_SERVER_VERSION, 67, QStringLiteral("Version:"));
    m_location = addValue(IDC_SERVER_LOCATION, 81, QStringLiteral("Location:"));
    m_location->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so the dialog watches the label's mouse events itself in
    // eventFilter.
    m_location->installEventFilter(this);
    addValue(IDC_SERVER_OS, 95, QStringLiteral("Server OS:"));
    auto* notice = new QLabel(this);
    notice->setWordWrap(true);
    notice->setGeometry(DluRect(7, 116, 190, 28));
    SetDialogItemId(notice, IDC_NOTICE);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(203, 126, 50, 14), true);
    fillFromPrimary();
}

// Lays a caption and its value side by side at the same height. The dialog owns both labels as
// their parent, and the id is what lets OnInitDialog find the value again.
QLabel* CAboutDlg::addValue(int id, int y, const QString& label) {
    auto* name = new QLabel(label, this);
    name->setGeometry(DluRect(14, y, 50, 9));
    auto* value = new QLabel(this);
    value->setGeometry(DluRect(66, y, 182, 9));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    SetDialogItemId(value, id);
    return value;
}

// The client's own values are set first, so they are there even when the early return or an
// exception ends the rest and leaves the server fields unfilled.
void CAboutDlg::fillFromPrimary() {
    kestrel::guardedCatch(u"CAboutDlg", u"CAboutDlg", [&] {
        clientVersion = CQNRegistryKeys::ProductVersion;
        noticeText = u"Copyright of its authors. All rights reserved.";
        // Time and date are those of compiling this source file, so they move only when it is
        // compiled again.
        buildDate = appframe::toWideString(QStringLiteral(__TIME__ "  " __DATE__));
        CQNServerList& servers = CQNServerList::GetInstance();
        // Index 0 is valid only when the list has an entry. No server is an ordinary state here,
        // while a listed server without a locator client is an error.
        if (servers.GetCount() == 0) {
            return;
        }
        const kestrel::Ptr<CQNServerConnection> primary = servers.GetServerConnection(0);
        serverVersion = primary->GetServerVersion();
        const RemoteLocatorHolder locator(primary.get());
        // Checked before the first use of the arrow operator below, which needs a client.
        if (locator.client() == nullptr) {
            throw kestrel::Exception(u"Not connected to any servers");
        }
        serverOS = textOf(locator->GetServerOS());
        serverLocation = ServerLoginRules::AboutLocationText(locator->GetUseHTTP(), textOf(locator->GetServerRoot()));
        fileEndpoint = textOf(locator->GetFileEndPoint());
        locatorEndpoint = textOf(locator->GetLocatorEndPoint());
        // A locator that names no endpoint of its own is shown with the default one, so the
        // endpoint text does not have a blank there.
        if (locatorEndpoint.isEmpty()) {
            locatorEndpoint = textOf(zqSoapUtils::GetDefaultLocatorEndpoint());
        }
        xmldbEndpoint = textOf(locator->GetXmldbEndPoint());
        runnerEndpoint = locator->GetEndpoint(VLT_RUNNERENDPOINT, 0);
    });
}

bool CAboutDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    // Pairs each label id with a pointer to its field. An id listed here must have been given to a
    // QLabel in the constructor, because the cast below is unchecked and its result is used at
    // once.
    const std::pair<int, const kestrel::WideString*> texts[] = {
        {IDC_CLIENT_VERSION, &clientVersion}, {IDC_BUILD_DATE, &buildDate},   {IDC_SERVER_VERSION, &serverVersion},
        {IDC_SERVER_LOCATION, &serverLocation}, {IDC_SERVER_OS, &serverOS}, {IDC_NOTICE, &noticeText}};
    for (const auto& [id, text] : texts) {
        static_cast<QLabel*>(GetDlgItem(id))->setText(appframe::toQString(*text));
    }
    return true;
}

// With Alt held the click shows the four endpoints gathered when the dialog was built; without it
// the home page command runs, if one is set.
void CAboutDlg::OnServerLocation(bool altDown) {
    kestrel::guardedCatch(u"CAboutDlg", u"OnServerLocation", [&] {
        if (altDown) {
            const kestrel::WideString text =
                ServerLoginRules::EndPointDataText(locatorEndpoint, runnerEndpoint, xmldbEndpoint, fileEndpoint);
            appframe::MessageBox(QString(), appframe::toQString(text), QMessageBox::Ok,
                                 appframe::MessageIcon::Information)
                .exec(this);
        } else if (homePageCommand()) {
            // The first pair of brackets fetches the stored function, the second calls it.
            homePageCommand()();
        }
    });
}

// Acts on the release of the left button over the location label and returns true, so the label
// does not handle that release itself. Other events go on to the base class.
bool CAboutDlg::eventFilter(QObject* watched, QEvent* event) {
    if (m_location != nullptr && watched == m_location && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        OnServerLocation((static_cast<QMouseEvent*>(event)->modifiers() & Qt::AltModifier) != 0);
        return true;
    }
    return CQuillonBaseDlg::eventFilter(watched, event);
}
