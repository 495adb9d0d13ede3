// CHtmlDlg: the custom parameter page, its buttons and the collection of its answers.
#include "browser/ui/HtmlDlg.h"

#include <QtCore/QMetaObject>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include "browser/model/QNCefScriptText.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "core/model/HtmlSanitizer.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "grids/model/GridNode.h"
#include "grids/model/ParameterNaming.h"
#include "Xylem/ComponentInfo.h"
#include "appframe/Text.h"
#include "kestrel/Guid.h"
#include "kestrel/HashTableValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/TextEscaping.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ListParsing.h"

namespace {

using kestrel::WideString;

// Shows a server-defined page that edits one parameter, and collects the page's answers when the
// user accepts. The constructor reads the page's definition, OnInitDialog loads the page, and the
// current values are sent once it is ready. OK first tells the page, then a worker thread puts one
// question after another through Request, which posts each script to the UI thread and blocks
// until OnHtmlJSRetval or OnHtmlJSError settles its promise. m_lock guards the two request maps
// and m_stopping, which the threads share. The answers go into m_value, m_displayValue and the
// scratch collection, and a queued call then ends the dialog.
constexpr const char16_t* kClass = u"CHtmlDlg";
constexpr const char16_t* kDebugTarget = u"CefCustomParametersDebugTarget";

// Turns a null string into an empty one, so the result can be given to code that needs a real
// pointer. It points into the argument, so a temporary passed here lives only to the end of the
// full expression.
const char16_t* text(const WideString& value) { return value.c_str() != nullptr ? value.c_str() : u""; }

std::u16string key(const WideString& id) { return std::u16string(text(id)); }

// A member of the page's record under its short key or, when that is absent, its long key.
const kestrel::Value* member(const kestrel::HashTableValue& record, const char16_t* shortKey, const char16_t* longKey) {
    // The short key wins whenever it is present. A record holding only "paramName" is still found
    // through the pair "name" and "paramName"; a null long key means there is no second spelling.
    const kestrel::Value* found = record.findKeyItem(kestrel::StringValue(shortKey));
    if (found == nullptr && longKey != nullptr) {
        found = record.findKeyItem(kestrel::StringValue(longKey));
    }
    return found;
}

WideString memberText(const kestrel::HashTableValue& record, const char16_t* shortKey, const char16_t* longKey) {
    WideString out(u"");
    if (const kestrel::Value* found = member(record, shortKey, longKey)) {
        found->getString(out);
    }
    return out;
}

kestrel::iParameter* dialogParameterOf(kestrel::iProperty* property) {
    // Null for a missing property as well as for one that is not a parameter, so callers need a
    // single check.
    return property != nullptr ? static_cast<kestrel::iParameter*>(property->getAs(kestrel::iParameter::Tag())) : nullptr;
}

kestrel::iGroupParameter* groupOf(kestrel::iProperty* property) {
    return property != nullptr ? static_cast<kestrel::iGroupParameter*>(property->getAs(kestrel::iGroupParameter::Tag()))
                               : nullptr;
}

}  // namespace

CHtmlDlg::CHtmlDlg(CQNServerConnection* connection, const WideString& componentPath, const WideString& type,
                   const WideString& name, const WideString& value, kestrel::Ptr<kestrel::iPropertyCollection> scratch,
                   iGridNode* node, QWidget* parent)
    : CQuillonBaseDlg(kTemplateId, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper),
      m_control(this),
      m_placeholder(new QWidget(this)),
      m_connection(connection),
      m_node(node),
      m_componentPath(text(componentPath)),
      m_type(text(type)),
      m_name(text(name)),
      m_value(text(value)),
      m_displayValue(u""),
      m_scratch(scratch) {
    setWindowTitle(QStringLiteral("Custom Dialog"));
    SetTemplateSize(177, 102);
    SetDialogItemId(m_placeholder, IDC_PLACEHOLDER);
    m_placeholder->setGeometry(DluRect(0, 0, 177, 74));
    m_ok = AddButton(IDOK, QStringLiteral("OK"), DluRect(7, 81, 50, 14), true);
    m_cancel = AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(64, 81, 50, 14));
    m_help = AddButton(IDHELP, QStringLiteral("Help"), DluRect(121, 81, 50, 14));
    // Read here rather than in OnInitDialog, which already needs the definition for the title, the
    // Help button and the size.
    ReadPageInfo();
}

// The worker uses this object's members, so it has to be stopped before they are destroyed.
CHtmlDlg::~CHtmlDlg() { StopCollection(); }

void CHtmlDlg::ReadPageInfo() {
    const bool found = kestrel::guardedCatch(kClass, u"GetPageInfo", [&] {
        // Without a connection of its own the dialog takes the first one in the server list, and
        // keeps it for the later calls.
        if (m_connection.get() == nullptr && CQNServerList::GetInstance().GetCount() > 0) {
            m_connection = CQNServerList::GetInstance().GetServerConnection(0);
        }
        const bool connected = m_connection.get() != nullptr;
        if (!custompage::ReadDefinition(connected ? m_connection->GetCustomParameters() : nullptr, connected, m_type,
                                        m_definition, m_errorText)) {
            throw kestrel::Exception(u"CHtmlDlg::GetPageInfo: no usable definition for the parameter type %ls", text(m_type));
        }
    });
    m_hasDefinition = found;
    // An explanation given by ReadDefinition is kept; the general sentence is used only when there
    // is none, so the dialog has something to show in place of the page.
    if (!found && m_errorText.isEmpty()) {
        m_errorText.format(u"<p>The page for editing parameters of type \"%ls\" could not be displayed.</p>", text(m_type));
    }
    m_waitForPage = m_definition.waitForPage;
}

bool CHtmlDlg::OnInitDialog() {
    if (!CQuillonBaseDlg::OnInitDialog()) {
        return false;
    }
    // The dialog that only shows the explanation may be resized, since no definition limits it.
    const bool resizable = !m_hasDefinition || m_definition.resizable;
    setWindowTitle(appframe::toQString(m_name));
    m_help->setVisible(!m_definition.helpLink.isEmpty());
    m_control.CreateFromStatic(m_placeholder);
    m_placeholder = nullptr;
    // Hidden until the first document is complete, when OnHtmlDocumentComplete sets the background
    // and shows it.
    m_control.hide();
    m_control.SetProcessLinks(false);
    m_control.SetProcessExternalActions(false);
    m_control.SetShowContextMenu(false);
    AddAnchor(&m_control, 4 | 8);
    for (QPushButton* button : {m_ok, m_cancel, m_help}) {
        AddAnchor(button, 1 | 2);
    }
    if (m_hasDefinition) {
        const WideString root(m_connection->GetRootAddress());
        WideString session;
        m_connection->GetSessionID(session);
        m_loadUrl = custompage::LoadUrl(root, session, custompage::PageUrl(root, m_definition.pagePath, m_type));
        // The load address is built with the session id, so the log gets a masked form.
        kestrel::Exception::debug(kDebugTarget, u"CHtmlDlg::OnInitDialog: loading %ls", text(MaskSessionInUrl(m_loadUrl)));
        m_control.LoadFromURL(m_loadUrl);
    } else {
        // Nothing of the server's can be shown: the explanation takes the page's place.
        if (m_control.GetClient() != nullptr) {
            // The explanation names the parameter's type, which the protocol gives.
            m_control.GetClient()->LoadFromString(HtmlSanitizer::Clean(m_errorText));
        }
    }
    if (m_definition.width >= 1 && m_definition.height >= 1) {
        // The definition gives the page's size, not the dialog's, so the space around the control
        // is added. With a dialog of 300 by 200 and a control of 300 by 150, the difference is 0
        // by 50, and a page of 400 by 300 makes the dialog 400 by 350. A width or height below 1
        // leaves the template's size.
        const QSize around = size() - m_control.size();
        resize(around + QSize(m_definition.width, m_definition.height));
        setMinimumSize(minimumSize().expandedTo(size()));
    }
    // Restored before the size is fixed below, so that a dialog that cannot be resized is fixed at
    // the size in force after the restore.
    LoadWindowPos(PlacementKey());
    if (!resizable) {
        setSizeGripEnabled(false);
        setFixedSize(size());
    }
    return true;
}

// Each parameter type has its own stored placement. The explanation uses a separate key, so that
// its size does not replace the one kept for a working page.
WideString CHtmlDlg::PlacementKey() const { return m_hasDefinition ? m_type : WideString(u"InvalidCustomType"); }

kestrel::iProperty* CHtmlDlg::EditedParameter() const {
    // Looked up by name on each call and null without a scratch collection, in which case only the
    // value and its display text are exchanged with the page.
    return m_scratch.get() != nullptr ? m_scratch->find(text(m_name)) : nullptr;
}

void CHtmlDlg::OnHtmlDocumentComplete(CHtmlCtrl& /*ctrl*/) {
    catchForWindow(kClass, u"OnDocumentComplete", [&] {
        // Only the first completed document counts; a later navigation within the page does not
        // send the values again.
        if (m_pageLoaded) {
            return;
        }
        m_pageLoaded = true;
        if (m_definition.faceColour) {
            m_control.SetBackgroundColor(palette().color(QPalette::Button));
        }
        m_control.show();
        // A page that asked to be waited for gets its data from "onPageLoaded" instead. If that
        // call came before this point, it has already cleared m_waitForPage and the data goes out
        // here.
        if (m_hasDefinition && !m_waitForPage) {
            SendDataToPage();
        }
    });
}

void CHtmlDlg::SendDataToPage() {
    kestrel::Exception::debug(kDebugTarget, u"CHtmlDlg::SendDataToPage: sending current parameter values to page");
    const WideString user(m_connection.get() != nullptr ? text(m_connection->GetUserName()) : u"");
    // The node is optional; without one, the page receives empty job and runtime identifiers.
    const WideString jobId(m_node != nullptr ? text(m_node->GetLastJobId()) : u"");
    const WideString runtimeId(m_node != nullptr ? text(m_node->GetRuntimeID()) : u"");
    m_control.RunJSScript(custompage::SetParameterValueScript({m_name, m_value, m_componentPath, user, jobId, runtimeId}));
    if (m_scratch.get() == nullptr) {
        return;
    }
    kestrel::Array<WideString> dependents;
    kestrel::Array<WideString> shortNames;
    if (const kestrel::iParameter* edited = dialogParameterOf(EditedParameter())) {
        // Fills two parallel arrays: the full name finds the parameter in the scratch collection,
        // and the short name is what the page is given.
        kestrel::CComponentInfo::getCustomComplexParamDependents(edited, dependents, &shortNames);
    }
    // The count goes first, then each parameter under its index. A name that has no parameter is
    // skipped without renumbering: of three dependents with the second missing, the page is told 3
    // and receives indexes 0 and 2.
    m_control.RunJSScript(custompage::SetAdditionalParameterCountScript(dependents.getSize()));
    for (std::uint32_t i = 0; i < dependents.getSize(); ++i) {
        SendParameterInfoToPage(static_cast<int>(i), dependents[i], shortNames[i]);
    }
}

void CHtmlDlg::SendParameterInfoToPage(int index, const WideString& fullName, const WideString& shortName) {
    // Needs a scratch collection; SendDataToPage returns before calling this when there is none.
    kestrel::iProperty* property = m_scratch->find(text(fullName));
    if (dialogParameterOf(property) == nullptr) {
        return;
    }
    // An advanced parameter is described together with the scratch collection it belongs to and
    // goes through a different page function from a plain one.
    if (custompage::IsAdvParameter(property)) {
        SetAdvParameterInfoToPage(index, property, shortName);
        return;
    }
    m_control.RunJSScript(custompage::SetAdditionalParameterScript(index, custompage::AdditionalParameterJson(property, shortName)));
}

void CHtmlDlg::SetAdvParameterInfoToPage(int index, const kestrel::iProperty* property, const WideString& shortName) {
    const WideString json = custompage::JsonObject(custompage::ConstructParameterInfoJson(property, m_scratch.get(), shortName));
    m_control.RunJSScript(custompage::SetAdditionalParameterJSONScript(index, json));
}

void CHtmlDlg::OnHtmlExternalAction(CHtmlCtrl& /*ctrl*/, const WideString& function, const std::vector<WideString>& arguments) {
    catchForWindow(kClass, u"OnExternalAction", [&] {
        const std::string name = appframe::toQString(function).toStdString();
        kestrel::Exception::debug(kDebugTarget, u"CHtmlDlg::OnExternalAction: processing external.%hs", name.c_str());
        // Checks the count at the moment an argument is used, so a call with too few arguments
        // raises an error naming the function and the index instead of reading past the vector.
        const auto argument = [&](std::size_t index) -> const WideString& {
            if (index >= arguments.size()) {
                throw kestrel::Exception(u"CHtmlDlg::OnExternalAction: %hs: argument %u is missing", name.c_str(),
                                         static_cast<unsigned>(index));
            }
            return arguments[index];
        };
        if (function == u"setHelp") {
            m_definition.helpLink = argument(0);
        } else if (function == u"enableButton") {
            // A name that matches no button gives a null pointer, and the call then has no effect.
            if (QPushButton* button = ButtonOf(custompage::ButtonNamed(argument(0)))) {
                button->setEnabled(kestrel::util::stringToBoolean(text(argument(1))));
            }
        } else if (function == u"clickButton") {
            // Goes straight to the action and not through OnOK, OnCancel or OnHelp, so a click
            // made by the page does not send the matching event back to it.
            switch (custompage::ButtonNamed(argument(0))) {
                case custompage::Button::Ok: ProcessOnOk(); break;
                case custompage::Button::Cancel: ProcessOnCancel(); break;
                case custompage::Button::Help: DoHelp(); break;
                case custompage::Button::None: break;
            }
        } else if (function == u"onPageLoaded") {
            // Sends only if the document is complete and the data is still owed. Before completion
            // the cleared flag leaves the sending to OnHtmlDocumentComplete; a repeated call finds
            // the flag already false and sends nothing.
            const bool send = m_pageLoaded && m_waitForPage;
            m_waitForPage = false;
            if (send) {
                SendDataToPage();
            }
        } else {
            kestrel::Exception::warn(u"CHtmlDlg::OnExternalAction: Unknown action: %hs", name.c_str());
        }
    });
}

QPushButton* CHtmlDlg::ButtonOf(custompage::Button button) const {
    switch (button) {
        case custompage::Button::Ok: return m_ok;
        case custompage::Button::Cancel: return m_cancel;
        case custompage::Button::Help: return m_help;
        case custompage::Button::None: break;
    }
    return nullptr;
}

// True only when the script was handed to the page. The identifier is stored with the event's
// name, by which OnHtmlJSRetval picks the action once the page's handler has returned; on false
// the callers act at once.
bool CHtmlDlg::SendOnEvent(const char16_t* event) {
    return kestrel::guardedCatch(kClass, u"SendOnEvent", [&] {
        std::lock_guard<std::mutex> hold(m_lock);
        WideString id;
        kestrel::util::newGuidText(id);
        if (!m_control.RunJSScript(custompage::EventScript(WideString(event)), id)) {
            throw kestrel::Exception(u"CHtmlDlg::SendOnEvent: %ls could not be sent to the page", event);
        }
        m_pendingCalls[key(id)] = WideString(event);
    });
}

void CHtmlDlg::OnOK() {
    catchForWindow(kClass, u"OnOK", [&] {
        // Normally the collection starts only after the page's own handler has returned, so the
        // page can finish its work first. If that handler fails, OnHtmlJSError reports it and the
        // dialog stays open.
        if (!SendOnEvent(u"okClicked")) {
            ProcessOnOk();
        }
    });
}

void CHtmlDlg::OnHelp() {
    catchForWindow(kClass, u"OnHelp", [&] {
        if (!SendOnEvent(u"helpClicked")) {
            DoHelp();
        }
    });
}

void CHtmlDlg::OnCancel() {
    // The dialog closes whether or not the page could be told.
    catchForWindow(kClass, u"OnCancel", [&] { SendOnEvent(u"cancelClicked"); });
    ProcessOnCancel();
}

void CHtmlDlg::ProcessOnCancel() {
    // The answer to "cancelClicked" can arrive after OnCancel has already come through here; the
    // flag keeps the dialog from being ended twice.
    if (m_ended) {
        return;
    }
    m_ended = true;
    // Comes before the dialog ends, so that a collection still waiting for the page is released
    // and its queued completion finds m_stopping set.
    StopCollection();
    SaveWindowPos(PlacementKey());
    EndDialog(IDCANCEL);
}

void CHtmlDlg::DoHelp() {
    catchForWindow(kClass, u"DoHelp", [&] {
        if (m_definition.helpLink.isEmpty()) {
            return;
        }
        const WideString root(m_connection.get() != nullptr ? text(m_connection->GetRootAddress()) : u"");
        // The link may come from the definition or have been replaced by the page's "setHelp"; it
        // is resolved against the server's root only when it is opened.
        const WideString link = custompage::ResolveHelpLink(m_definition.helpLink, root);
        if (m_openHelpLink) {
            m_openHelpLink(link);
        }
    });
}

void CHtmlDlg::OnHtmlJSRetval(CHtmlCtrl& /*ctrl*/, const WideString& requestId, const kestrel::Value* answer) {
    catchForWindow(kClass, u"OnJSRetval", [&] {
        // The page's null is no value.
        const kestrel::Value* value = dynamic_cast<const kestrel::NullValue*>(answer) != nullptr ? nullptr : answer;
        WideString name;
        {
            // The lock covers only the maps. It must be released before the actions below, because
            // ProcessOnOk and ProcessOnCancel take the same mutex, which is not recursive.
            std::lock_guard<std::mutex> hold(m_lock);
            if (auto pending = m_pendingCalls.find(key(requestId)); pending != m_pendingCalls.end()) {
                name = pending->second;
                m_pendingCalls.erase(pending);
            }
            if (auto promise = m_promises.find(key(requestId)); promise != m_promises.end()) {
                WideString shown(u"null");
                if (value != nullptr) {
                    value->getString(shown);
                }
                kestrel::Exception::debug(kDebugTarget, u"CHtmlDlg::OnJSRetval: %ls: setting promise to %ls", text(requestId),
                                          text(shown));
                // The worker gets a copy of its own, as the answer belongs to the caller of this
                // handler. A null is passed on as an empty pointer, so the waiting Request still
                // returns.
                promise->second.set_value(kestrel::ObjPtr<kestrel::Value>(value != nullptr ? value->cloneValue() : nullptr));
                m_promises.erase(promise);
            }
        }
        // Requests of the collection are in the same map under names such as "getParameterValue";
        // they match none of these three, so for them only the promise matters.
        if (name == u"okClicked") {
            ProcessOnOk();
        } else if (name == u"cancelClicked") {
            ProcessOnCancel();
        } else if (name == u"helpClicked") {
            DoHelp();
        }
    });
}

void CHtmlDlg::OnHtmlJSError(CHtmlCtrl& /*ctrl*/, const WideString& requestId, const WideString& error) {
    catchForWindow(kClass, u"OnJSError", [&] {
        WideString name;
        bool known = false;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (auto pending = m_pendingCalls.find(key(requestId)); pending != m_pendingCalls.end()) {
                name = pending->second;
                known = true;
                m_pendingCalls.erase(pending);
            }
            // A failed request of the collection ends it now rather than when the dialog closes.
            if (auto promise = m_promises.find(key(requestId)); promise != m_promises.end()) {
                // The exception comes out of answer.get() in the worker and ends the collection
                // there. No completion is posted then, so the dialog stays open.
                promise->second.set_exception(std::make_exception_ptr(
                    kestrel::Exception(u"Error calling %ls: %ls", text(name), text(error))));
                m_promises.erase(promise);
            }
        }
        if (known) {
            // Raised once the lock is released, so that the report to the user runs without it. An
            // identifier this dialog did not issue is ignored.
            throw kestrel::Exception(u"Error calling %ls: %ls", text(name), text(error));
        }
    });
}

void CHtmlDlg::ProcessOnOk() {
    // A second OK while the page is still being questioned starts no second collection.
    if (m_worker.isRunning()) {
        return;
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Cleared before the worker starts, since Request refuses to ask anything while the flag
        // is set.
        m_stopping = false;
    }
    const bool started = catchForWindow(kClass, u"GetDataFromPage", [&] {
        m_worker.start([this](std::stop_token stop) {
            kestrel::guardedCatch(kClass, u"InternalGetDataFromPage", [&] { InternalGetDataFromPage(stop); });
        });
    });
    // If the worker could not be started, the dialog closes as OK with the values it already
    // holds.
    if (!started && !m_ended) {
        m_ended = true;
        EndDialog(IDOK);
    }
}

// Puts one question to the page and waits for the answer. It may be called only on the worker
// thread: the script is queued to the UI thread, so a wait there would block the very event that
// sends it.
kestrel::ObjPtr<kestrel::Value> CHtmlDlg::Request(const WideString& function, const WideString& arguments) {
    const WideString script = custompage::RequestScript(function, arguments);
    std::future<kestrel::ObjPtr<kestrel::Value>> answer;
    WideString id;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Checked under the lock with which StopCollection sets the flag and drops the promises. A
        // request is therefore either registered in time to be released by that, or refused here;
        // it cannot start waiting after the promises were cleared.
        if (m_stopping) {
            throw kestrel::Exception(u"CHtmlDlg::InternalGetDataFromPage: the dialog is closing");
        }
        kestrel::util::newGuidText(id);
        m_pendingCalls[key(id)] = function;
        // Registered before the script is posted, so that an answer finds its promise however soon
        // it comes.
        answer = m_promises[key(id)].get_future();
    }
    // The page is reached only from the UI thread.
    QMetaObject::invokeMethod(
        this,
        [this, script, id] {
            WideString requestId(text(id));
            if (!m_control.RunJSScript(script, requestId)) {
                std::lock_guard<std::mutex> hold(m_lock);
                m_pendingCalls.erase(key(id));
                // Nobody will answer a script that was not sent. Erasing the promise breaks it,
                // which wakes the worker with a future_error.
                m_promises.erase(key(id));
            }
        },
        Qt::QueuedConnection);
    try {
        // Returns the value, throws the page's error as OnHtmlJSError stored it, or throws
        // future_error when the promise was dropped without an answer; the last is turned into an
        // exception naming the function.
        return answer.get();
    } catch (std::future_error&) {
        throw kestrel::Exception(u"CHtmlDlg::InternalGetDataFromPage: %ls got no answer", text(function));
    }
}

void CHtmlDlg::InternalGetDataFromPage(std::stop_token stop) {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_value = WideString(u"");
        m_displayValue = WideString(u"");
    }
    const kestrel::ObjPtr<kestrel::Value> value = Request(WideString(u"getParameterValue"), WideString(u""));
    // A page that answers null ends the collection without a completion, so the dialog stays open.
    if (value.get() == nullptr || stop.stop_requested()) {
        return;
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        value->getString(m_value);
        // The value serves as its own display text until the next answer arrives, and remains so
        // if that request fails. A null answer, by contrast, leaves the display text empty.
        m_displayValue = m_value;
        kestrel::Exception::debug(kDebugTarget, u"CHtmlDlg::InternalGetDataFromPage: received future for paramVal: %ls",
                                  text(m_value));
    }
    const kestrel::ObjPtr<kestrel::Value> display = Request(WideString(u"getDisplayParameterValue"), WideString(u""));
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_displayValue = WideString(u"");
        if (display.get() != nullptr) {
            display->getString(m_displayValue);
        }
        kestrel::Exception::debug(kDebugTarget, u"CHtmlDlg::InternalGetDataFromPage: received future for displayParamVal: %ls",
                                  text(m_displayValue));
    }
    kestrel::iProperty* edited = EditedParameter();
    if (edited != nullptr && !stop.stop_requested()) {
        kestrel::Array<WideString> dependents;
        kestrel::CComponentInfo::getCustomComplexParamDependents(dialogParameterOf(edited), dependents);
        // The previous dependents are removed and the group emptied before the page is asked, so
        // that parameters it no longer reports do not survive and the others are not listed twice.
        for (std::uint32_t i = 0; i < dependents.getSize(); ++i) {
            ParameterUtil::DeleteParameter(text(dependents[i]), m_scratch.get());
        }
        if (kestrel::iGroupParameter* group = groupOf(edited)) {
            group->clearMembers();
        }
        const kestrel::ObjPtr<kestrel::Value> count = Request(WideString(u"getAdditionalParameterCount"), WideString(u""));
        // A null count is taken as 0, which leaves the group without members.
        const int total = count.get() != nullptr ? count->getInteger() : 0;
        kestrel::Exception::debug(kDebugTarget, u"CHtmlDlg::InternalGetDataFromPage: received future for additionalParamCount: %i",
                                  total);
        // The stop request is looked at between parameters, so a cancelled dialog does not work
        // through the remaining ones.
        for (int j = 0; j < total && !stop.stop_requested(); ++j) {
            GetParameterInfoFromPage(edited, j, WideString(u""), 0);
        }
    }
    if (stop.stop_requested()) {
        return;
    }
    // Saving the placement and ending the dialog belong to the UI thread, so the completion is
    // queued there.
    QMetaObject::invokeMethod(this, [this] { OnGetDataFromPageComplete(); }, Qt::QueuedConnection);
}

// Reads one record from the page, declares it in the scratch collection and calls itself for the
// record's members. An empty owner means a top-level parameter, found by index alone; for a
// member, index stays that of the top-level parameter, while owner and memberIndex select the
// entry.
void CHtmlDlg::GetParameterInfoFromPage(kestrel::iProperty* parent, int index, const WideString& owner, int memberIndex) {
    kestrel::iGroupParameter* parentGroup = groupOf(parent);
    auto* parameters = m_scratch.get() != nullptr ? static_cast<kestrel::iParameterCollection*>(
                                                        m_scratch->getAs(kestrel::iParameterCollection::Tag()))
                                                  : nullptr;
    // Checked before anything is asked: without a group parent the new parameter would have
    // nowhere to be listed.
    if (dialogParameterOf(parent) == nullptr || parentGroup == nullptr || parameters == nullptr) {
        return;
    }
    WideString arguments;
    if (owner.isEmpty()) {
        arguments.format(u"%i", index);
    } else {
        WideString quoted(text(owner));
        // The owner's name stands between quotes in the script, so it is encoded first; a quote in
        // the name would otherwise end the string early. For index 1, owner "grid" and member 0
        // the arguments are 1,'grid',0.
        kestrel::util::JavascriptEncode(quoted);
        arguments.format(u"%i,'%ls',%i", index, text(quoted), memberIndex);
    }
    const kestrel::ObjPtr<kestrel::Value> answer =
        Request(WideString(owner.isEmpty() ? u"getAdditionalParameter" : u"getParameterMember"), arguments);
    const auto* record = dynamic_cast<const kestrel::HashTableValue*>(answer.get());
    // A record that is not a table is passed over, and the caller goes on with the next index.
    if (record == nullptr) {
        return;
    }
    const WideString recordName = memberText(*record, u"name", u"paramName");
    // The declared name is built from the parent's name and the page's name. The page knows only
    // its own name, so recordName is the one used to ask for members.
    const WideString name = custompage::DeclaredName(WideString(parent->getName()), recordName);
    kestrel::iParameter* made = parameters->declare(text(name));
    made->setType(text(memberText(*record, u"type", u"paramType")));
    made->setFlags(2);
    made->setHelp(text(memberText(*record, u"help", u"paramHelp")));
    if (const kestrel::Value* legal = member(*record, u"legalvals", u"paramLegalValues")) {
        kestrel::Array<WideString> values;
        legal->getArray(values);
        made->setLegalValues(values);
    }
    // The same entry is now fetched by name as a property, which carries the value and serves as
    // the parent for the members.
    kestrel::iProperty* property = m_scratch->find(text(name));
    property->setValue(text(memberText(*record, u"value", u"paramValue")));
    // The three scripts are set only when the page supplies one, so an absent key leaves the newly
    // declared parameter untouched.
    if (const WideString script = memberText(*record, u"validScript", nullptr); !script.isEmpty()) {
        made->setValidationScript(text(script));
    }
    if (const WideString script = memberText(*record, u"enableScript", nullptr); !script.isEmpty()) {
        made->setEnablingScript(text(script));
    }
    if (const WideString script = memberText(*record, u"legalValsScript", nullptr); !script.isEmpty()) {
        made->setLegalValuesScript(text(script));
    }
    WideString countText = memberText(*record, u"memberSize", u"paramMemberSize");
    countText.trimLeft();
    countText.trimRight();
    // The count is read as text and trimmed, so " 2 " gives two members and a missing key gives
    // none.
    const int members = countText.isEmpty() ? 0 : kestrel::StringValue(text(countText)).getInteger();
    for (int k = 0; k < members; ++k) {
        // Each member becomes a child of the parameter just declared. A record "grid" at index 1
        // with two members leads to questions for 1,'grid',0 and 1,'grid',1, and a member with
        // members of its own goes one level deeper.
        GetParameterInfoFromPage(property, index, recordName, k);
    }
    if (members > 0) {
        if (kestrel::iGroupParameter* group = groupOf(property)) {
            group->setExpanded(true);
        }
    }
    // Added only after its own members are complete; siblings keep the order in which the page
    // numbers them.
    parentGroup->addMember(text(name));
    parentGroup->setExpanded(true);
}

void CHtmlDlg::OnGetDataFromPageComplete() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // The dialog may have been cancelled between the worker's posting of this call and its
        // arrival; the cancel has then already ended it.
        if (m_stopping) {
            return;
        }
    }
    m_worker.stop();
    if (m_ended) {
        return;
    }
    m_ended = true;
    SaveWindowPos(PlacementKey());
    EndDialog(IDOK);
}

// Ends a running collection from the UI thread, whether the worker is waiting for an answer or
// about to ask. ProcessOnCancel and the destructor both call it, so it has to work a second time
// and without a running worker.
void CHtmlDlg::StopCollection() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stopping = true;
        // A promise dropped unfulfilled is broken: the worker's wait ends.
        m_promises.clear();
    }
    // Called with the lock released, because the worker needs the same lock to finish its current
    // step.
    m_worker.stop();
}
