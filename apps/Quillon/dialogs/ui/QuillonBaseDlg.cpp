// CQuillonBaseDlg: closing and its notice, help, anchors, placement and the style flags.
#include "dialogs/ui/QuillonBaseDlg.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include "dialogs/model/DialogRules.h"
#include "dialogs/ui/QNPropertyGridTheme.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/WyvNetUtils.h"
#include "appframe/Application.h"
#include "appframe/Text.h"
#include "appframe/UiDispatcher.h"
#include "appframe/WindowPlacement.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kClass = u"CQuillonBaseDlg";

CQuillonBaseDlg::HelpRoute& helpRoute() {
    static CQuillonBaseDlg::HelpRoute route;
    return route;
}

CQuillonBaseDlg::HelpVersionCheck& helpVersionCheck() {
    static CQuillonBaseDlg::HelpVersionCheck check = [](const char16_t* required) {
        return CWyvNetUtils::MeetHelpVersionRequirement(required);
    };
    return check;
}

appframe::WindowPlacement placementStore() {
    return appframe::WindowPlacement(appframe::toQString(CQNRegistryKeys::GetInstance().GetMainKey()));
}

// The dialog base units of a font: the average width of the Latin letters and the line height.
QSize baseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return QSize((metrics.horizontalAdvance(letters) / 26 + 1) / 2, metrics.height());
}

}  // namespace

CQuillonBaseDlg::CQuillonBaseDlg(unsigned templateId, QWidget* parent, unsigned styleFlags,
                                 iDialogCloseValidator* validator)
    : appframe::BaseDialog(parent), m_styleFlags(styleFlags), m_templateId(templateId), m_validator(validator) {
    UseQtSystemColors();
    // StyleNoErase asked the old window system not to erase before a repaint, against flicker.
    // Qt paints through a back buffer, so there is nothing to keep from flickering; taking the
    // window's background away instead leaves it black on X11 under every label and box.
}

CQuillonBaseDlg::CQuillonBaseDlg(iDialogCloseValidator* validator) : CQuillonBaseDlg(0, nullptr, 7, validator) {}

CQuillonBaseDlg::~CQuillonBaseDlg() = default;

int CQuillonBaseDlg::DoModal() {
    initialiseOnce();
    m_modal = true;
    const int result = exec();
    m_modal = false;
    return result;
}

bool CQuillonBaseDlg::Create() {
    if (isVisible()) {
        return false;
    }
    initialiseOnce();
    show();
    return true;
}

void CQuillonBaseDlg::initialiseOnce() {
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
}

void CQuillonBaseDlg::showEvent(QShowEvent* event) {
    // A dialog shown by a plain show() is initialised too.
    initialiseOnce();
    appframe::BaseDialog::showEvent(event);
}

void CQuillonBaseDlg::resizeEvent(QResizeEvent* event) {
    appframe::BaseDialog::resizeEvent(event);
    // A failure while sizing is logged only: nothing is shown in the middle of a resize.
    kestrel::guardedCatch(kClass, u"OnSize", [&] { m_anchors.Layout(); });
}

bool CQuillonBaseDlg::OnInitDialog() {
    if ((m_styleFlags & StyleAppIcon) != 0) {
        setWindowIcon(QApplication::windowIcon().isNull() ? QIcon(QStringLiteral(":/quillon/icons/204.png"))
                                                          : QApplication::windowIcon());
    }
    if ((m_styleFlags & StyleTemplateMinimum) != 0) {
        // The size the template gave the dialog is its client area: the window manager adds the
        // frame and caption around it, as the minimum of the window counts them.
        m_minTrackSize = size();
        setMinimumSize(m_minTrackSize);
    }
    setSizeGripEnabled((m_styleFlags & StyleGripper) != 0);
    m_anchors.Attach(this);
    return true;
}

void CQuillonBaseDlg::SetTemplateSize(int widthUnits, int heightUnits) {
    const QSize units = baseUnits(font());
    resize(dialogrules::DialogUnitsToPixelsX(widthUnits, units.width()),
           dialogrules::DialogUnitsToPixelsY(heightUnits, units.height()));
}

QRect CQuillonBaseDlg::DluRect(int x, int y, int width, int height) const {
    const QSize units = baseUnits(font());
    const int left = dialogrules::DialogUnitsToPixelsX(x, units.width());
    const int top = dialogrules::DialogUnitsToPixelsY(y, units.height());
    return QRect(left, top, dialogrules::DialogUnitsToPixelsX(x + width, units.width()) - left,
                 dialogrules::DialogUnitsToPixelsY(y + height, units.height()) - top);
}

QPushButton* CQuillonBaseDlg::AddButton(int id, const QString& text, const QRect& rect, bool isDefault) {
    auto* button = new QPushButton(text, this);
    button->setGeometry(rect);
    SetDialogItemId(button, id);
    button->setAutoDefault(false);
    button->setDefault(isDefault);
    switch (id) {
    case IDOK:
        connect(button, &QPushButton::clicked, this, [this] { OnOK(); });
        break;
    case IDCANCEL:
        connect(button, &QPushButton::clicked, this, [this] { OnCancel(); });
        break;
    case IDHELP:
        connect(button, &QPushButton::clicked, this, [this] {
            kestrel::guardedCatch(kClass, u"OnHelp", [&] { OnHelp(); });
        });
        break;
    case IDAPPLY:
        connect(button, &QPushButton::clicked, this, [this] { OnApply(); });
        break;
    default:
        break;
    }
    return button;
}

void CQuillonBaseDlg::EndDialog(int result) { QDialog::done(result); }

void CQuillonBaseDlg::OnOK() {
    const bool canClose = CanClose();
    const bool validatorCanOK = m_validator == nullptr || !canClose || m_validator->CanOK(*this);
    switch (dialogrules::OnOK(canClose, m_validator != nullptr, validatorCanOK, m_modal)) {
    case DialogCloseAction::EndModal:
        EndDialog(IDOK);
        break;
    case DialogCloseAction::DestroyModeless:
        destroyModeless(0);
        break;
    default:
        break;
    }
}

void CQuillonBaseDlg::OnCancel() {
    const bool validatorCanCancel = m_validator == nullptr || m_validator->CanCancel(*this);
    switch (dialogrules::OnCancel(m_validator != nullptr, validatorCanCancel, m_modal)) {
    case DialogCloseAction::EndModal:
        EndDialog(IDCANCEL);
        break;
    case DialogCloseAction::DestroyModeless:
        destroyModeless(1);
        break;
    default:
        break;
    }
}

int CQuillonBaseDlg::OnApply() {
    switch (dialogrules::OnApply(CanClose(), m_validator != nullptr)) {
    case DialogCloseAction::ApplyValidator:
        return m_validator->OnApply(*this);
    case DialogCloseAction::DestroyModeless:
        // In modal use too: the window goes, and code 2 posts no notice.
        destroyModeless(2);
        return 0;
    default:
        return 0;
    }
}

void CQuillonBaseDlg::destroyModeless(unsigned closeCode) {
    QDialog::done(closeCode == 0 ? IDOK : IDCANCEL);
    PostCloseNotice(closeCode);
}

void CQuillonBaseDlg::PostCloseNotice(unsigned code) {
    const int result = dialogrules::CloseNoticeResult(code, m_dialogName);
    if (result == 0) {
        return;
    }
    appframe::Application* app = appframe::Application::instance();
    if (app == nullptr || app->mainWindow() == nullptr) {
        return;
    }
    // The name travels by value: the receiver owns its copy and frees nothing of ours.
    app->dispatcher().post(app->dispatcher().targetOf(app->mainWindow()), ModelessDialogClosed{m_dialogName, result});
}

void CQuillonBaseDlg::DoHelp() {
    kestrel::guarded(kClass, u"DoHelp", [&] { DoHelp(GetHelpKind(), GetHelpTopic()); });
}

void CQuillonBaseDlg::DoHelp(int helpKind, const kestrel::WideString& topic) {
    kestrel::guarded(kClass, u"DoHelp", [&] {
        kestrel::WideString minimum;
        const bool hasMinimum = GetHelpMinServerVersion(minimum);
        if (!dialogrules::ShouldOpenHelp(hasMinimum, minimum, helpVersionCheck())) {
            return;  // the check has told the user why
        }
        ShowHelpTopic(helpKind, topic);
    });
}

void CQuillonBaseDlg::ShowHelpTopic(int helpKind, const kestrel::WideString& topic) {
    if (helpRoute()) {
        helpRoute()(helpKind, topic);
    } else {
        kestrel::Exception::warn(u"Help topic %ls has no help pane to open in", topic.c_str());
    }
}

void CQuillonBaseDlg::helpRequested() { DoHelp(); }

bool CQuillonBaseDlg::AddAnchor(int controlId, int flags) {
    return m_anchors.AddControlById(controlId, flags) != 0;
}

bool CQuillonBaseDlg::AddAnchor(QWidget* control, int flags) { return m_anchors.AddControl(control, flags) != 0; }

bool CQuillonBaseDlg::RemoveAnchor(int controlId) { return m_anchors.RemoveControlById(controlId) != 0; }

bool CQuillonBaseDlg::LoadWindowPos(const kestrel::WideString& name) {
    return placementStore().load(this, appframe::toQString(name));
}

bool CQuillonBaseDlg::SaveWindowPos(const kestrel::WideString& name) {
    return placementStore().save(this, appframe::toQString(name));
}

void CQuillonBaseDlg::SetHelpRoute(HelpRoute route) { helpRoute() = std::move(route); }

CQuillonBaseDlg::HelpVersionCheck CQuillonBaseDlg::SetHelpVersionCheck(HelpVersionCheck check) {
    HelpVersionCheck previous = std::move(helpVersionCheck());
    helpVersionCheck() = std::move(check);
    return previous;
}
