// appframe::CommandTable: command ids with their actions, handlers and update handlers.
#include "appframe/CommandTable.h"

#include <algorithm>

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>

#include "appframe/IdlePass.h"
#include "appframe/MenuTable.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace appframe {

namespace {

// A handler for the single id wins over a range that holds it; among overlapping ranges the one
// added first wins. Both ends of a range belong to it. The result points into the table's own
// containers, so it may dangle once a handler is replaced or a range is added.
template <class H, class Ranges>
const H* findIn(const std::map<CommandId, H>& single, const Ranges& ranges, CommandId id) {
    const auto found = single.find(id);
    if (found != single.end()) {
        return &found->second;
    }
    for (const auto& range : ranges) {
        if (id >= range.first && id <= range.last) {
            return &range.handler;
        }
    }
    return nullptr;
}

// Whether the action is on screen where the idle pass keeps it current.
bool shownInVisibleBar(const QAction& action) {
    // A window that holds the action only for its keys is among these objects too, but it is
    // neither a tool bar, a menu bar nor a menu and does not count.
    for (QObject* object : action.associatedObjects()) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget != nullptr && widget->isVisible() &&
            (qobject_cast<QToolBar*>(widget) != nullptr || qobject_cast<QMenuBar*>(widget) != nullptr ||
             qobject_cast<QMenu*>(widget) != nullptr)) {
            return true;
        }
    }
    return false;
}

}  // namespace

CommandTable::CommandTable(QObject* parent) : QObject(parent) {}

CommandTable::~CommandTable() = default;

// Qt runs an action's shortcut only when the action belongs to a widget. The commands declared so
// far are added here and later ones by declare(), so the window may be set before or after the
// declarations.
void CommandTable::setKeyWindow(QWidget& window) {
    m_keyWindow = &window;
    for (const auto& [id, spec] : m_specs) {
        if (spec->keys != nullptr) {
            window.addAction(action(id));
        }
    }
}

// The table keeps the address of the spec, not a copy, so the spec must outlive the table.
// Declaring the same object again does nothing; another object with the same id throws, even with
// equal contents, since addresses are compared.
void CommandTable::declare(const CommandSpec& spec) {
    kestrel::guarded(u"CommandTable", u"declare", [&] {
        const auto known = m_specs.find(spec.id);
        if (known != m_specs.end()) {
            if (known->second == &spec) {
                return;
            }
            throw kestrel::Exception(u"The command %u is declared as \"%ls\" already; \"%ls\" is another spec",
                                     spec.id, known->second->name, spec.name);
        }
        // The keys are checked before anything is entered, so a refused spec leaves the table as
        // it was. Two enabled actions with one key in the same window would be ambiguous to Qt,
        // which then triggers neither.
        const QList<QKeySequence> keys = specKeys(spec);
        for (const auto& [id, other] : m_specs) {
            for (const QKeySequence& key : specKeys(*other)) {
                if (keys.contains(key)) {
                    throw kestrel::Exception(u"The key %ls of \"%ls\" runs \"%ls\" already",
                                             wideText(key.toString(QKeySequence::PortableText)), spec.name, other->name);
                }
            }
        }
        m_specs.emplace(spec.id, &spec);
        QAction* commandAction = action(spec.id);
        commandAction->setText(menuText(spec));
        commandAction->setShortcuts(keys);
        commandAction->setToolTip(tooltipTitle(spec));
        commandAction->setStatusTip(statusPrompt(spec));
        if (m_keyWindow != nullptr && !keys.isEmpty()) {
            m_keyWindow->addAction(commandAction);
        }
    });
}

const CommandSpec* CommandTable::spec(CommandId id) const {
    const auto found = m_specs.find(id);
    return found == m_specs.end() ? nullptr : found->second;
}

std::vector<const CommandSpec*> CommandTable::declaredSpecs() const {
    std::vector<const CommandSpec*> specs;
    for (const auto& [id, spec] : m_specs) {
        specs.push_back(spec);
    }
    return specs;
}

std::vector<CommandTable::IdRange> CommandTable::handledCommands() const {
    std::vector<IdRange> handled;
    for (const auto& [id, handler] : m_handlers) {
        handled.push_back({id, id});
    }
    for (const Range<Handler>& range : m_handlerRanges) {
        handled.push_back({range.first, range.last});
    }
    // Ordered by first id only: a single id that also lies in a range stays a separate entry, and
    // overlapping ranges are not merged.
    std::sort(handled.begin(), handled.end(), [](const IdRange& a, const IdRange& b) { return a.first < b.first; });
    return handled;
}

// Makes the action on first request and gives the same one from then on, so menus, bars and keys
// share one state per command. The table is its parent and deletes it. A trigger goes through
// execute(), the same path as a direct call.
QAction* CommandTable::action(CommandId id) {
    QAction* existing = findAction(id);
    if (existing != nullptr) {
        return existing;
    }
    auto* created = new QAction(this);
    m_actions.emplace(id, created);
    m_idOfAction.emplace(created, id);
    connect(created, &QAction::triggered, this, [this, id] { execute(id); });
    return created;
}

QAction* CommandTable::findAction(CommandId id) const {
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

bool CommandTable::commandOf(const QAction* action, CommandId& id) const {
    const auto found = m_idOfAction.find(action);
    if (found == m_idOfAction.end()) {
        return false;
    }
    id = found->second;
    return true;
}

// The control takes part in updates under this id, but its trigger is not connected here. The
// entry goes with the control because the map is keyed by address: a new action at the same
// address would otherwise pass for this command.
void CommandTable::bindControl(CommandId id, QAction& control) {
    m_idOfAction[&control] = id;
    connect(&control, &QObject::destroyed, this, [this, &control] { m_idOfAction.erase(&control); });
}

void CommandTable::addRunTimeRange(CommandId first, CommandId last) { m_runTimeRanges.emplace_back(first, last); }

void CommandTable::onCommand(CommandId id, std::function<void()> handler) {
    // The wrapper drops the id so that single commands and ranges share one handler type. A second
    // call for the id replaces the first, whereas a range added later does not replace an earlier
    // one.
    m_handlers[id] = [handler = std::move(handler)](CommandId) { handler(); };
}

void CommandTable::offerInMenus(const std::vector<CommandId>& ids) { m_menuCommands.insert(ids.begin(), ids.end()); }

void CommandTable::onCommandRange(CommandId first, CommandId last, Handler handler) {
    m_handlerRanges.push_back(Range<Handler>{first, last, std::move(handler)});
}

void CommandTable::onUpdate(CommandId id, UpdateHandler handler) { m_updateHandlers[id] = std::move(handler); }

void CommandTable::onUpdateRange(CommandId first, CommandId last, UpdateHandler handler) {
    m_updateRanges.push_back(Range<UpdateHandler>{first, last, std::move(handler)});
}

void CommandTable::routeFirstThrough(std::function<CommandTable*()> route) { m_firstRoute = std::move(route); }

// The route is asked anew at each lookup, so its answer may change between calls. A route that
// leads back to this table counts as none, since findHandler() would otherwise call itself without
// end.
CommandTable* CommandTable::routedTable() const {
    CommandTable* routed = m_firstRoute ? m_firstRoute() : nullptr;
    return routed != this ? routed : nullptr;
}

void CommandTable::fallBackTo(std::function<CommandTable*()> fallback) { m_fallback = std::move(fallback); }

const CommandTable* CommandTable::fallbackTable() const {
    if (m_askingFallback || !m_fallback) {
        return nullptr;
    }
    const CommandTable* fallback = m_fallback();
    return fallback != this ? fallback : nullptr;
}

// Asks the routed table first, then this one, then the fallback. While this table waits for its
// fallback's answer it gives only its own handlers, which ends the circle when the fallback routes
// back here. Example: A falls back to B and B routes first through A. A finds nothing and asks B,
// B asks A, A answers null from its own handlers, and B goes on to its own.
const CommandTable::Handler* CommandTable::findHandler(CommandId id) const {
    if (m_askingFallback) {
        return findIn(m_handlers, m_handlerRanges, id);
    }
    if (const CommandTable* routed = routedTable()) {
        if (const Handler* handler = routed->findHandler(id)) {
            return handler;
        }
    }
    if (const Handler* own = findIn(m_handlers, m_handlerRanges, id)) {
        return own;
    }
    const CommandTable* fallback = fallbackTable();
    if (fallback == nullptr) {
        return nullptr;
    }
    m_askingFallback = true;
    const Handler* found = fallback->findHandler(id);
    m_askingFallback = false;
    return found;
}

// Searches in the same order as findHandler() but independently of it, so a command's update
// handler and its handler may come from different tables.
const CommandTable::UpdateHandler* CommandTable::findUpdateHandler(CommandId id) const {
    if (m_askingFallback) {
        return findIn(m_updateHandlers, m_updateRanges, id);
    }
    if (const CommandTable* routed = routedTable()) {
        if (const UpdateHandler* handler = routed->findUpdateHandler(id)) {
            return handler;
        }
    }
    if (const UpdateHandler* own = findIn(m_updateHandlers, m_updateRanges, id)) {
        return own;
    }
    const CommandTable* fallback = fallbackTable();
    if (fallback == nullptr) {
        return nullptr;
    }
    m_askingFallback = true;
    const UpdateHandler* found = fallback->findUpdateHandler(id);
    m_askingFallback = false;
    return found;
}

// The state is brought up to date first, so that a command is not run or refused on what the last
// idle pass left. False means no handler or a disabled command; true means the handler was called,
// not that it succeeded, as the guard's result is not used.
bool CommandTable::execute(CommandId id) {
    QAction* commandAction = action(id);
    updateAction(id, *commandAction);
    // Looked up only after the update, since an update handler may change the registrations and
    // leave an earlier pointer dangling.
    const Handler* handler = findHandler(id);
    if (handler == nullptr || !commandAction->isEnabled()) {
        return false;
    }
    // A copy: the handler may replace itself or destroy the window that owns the table.
    const Handler run = *handler;
    kestrel::guardedCatch(u"CommandTable", u"execute", [&] { run(id); });
    return true;
}

void CommandTable::update(CommandId id) { updateAction(id, *action(id)); }

// Runs only the update handler on a state the caller made. The default enabling and the hiding
// done by updateAction() are left out; false tells the caller that no handler has set anything.
bool CommandTable::updateWith(CommandUpdate& state) {
    const UpdateHandler* handler = findUpdateHandler(state.id());
    if (handler == nullptr) {
        return false;
    }
    const UpdateHandler run = *handler;  // the handler may replace itself
    kestrel::guardedCatch(u"CommandTable", u"updateWith", [&] { run(state); });
    return true;
}

void CommandTable::updateAction(CommandId id, QAction& commandAction) {
    CommandUpdate state(id, commandAction);
    const UpdateHandler* handler = findUpdateHandler(id);
    if (handler != nullptr) {
        const UpdateHandler run = *handler;  // the handler may replace itself
        kestrel::guardedCatch(u"CommandTable", u"update", [&] { run(state); });
    }
    // Without a word from the update handler, a command is enabled exactly when a handler for it
    // is found. One that sets other state but not the enabling therefore still gets this default.
    if (!state.enableSet()) {
        commandAction.setEnabled(findHandler(id) != nullptr);
    }
    if (state.removedFromMenu()) {
        commandAction.setVisible(false);
        // The set remembers which commands were hidden here. Only those are shown again once their
        // update no longer removes them; an action hidden by other code is left hidden.
        m_removedFromMenus.insert(id);
    } else if (m_removedFromMenus.erase(id) != 0) {
        commandAction.setVisible(true);
    }
}

void CommandTable::updateMenu(const QMenu& menu) {
    for (QAction* item : menu.actions()) {
        CommandId id = 0;
        // Separators and other items that stand for no command of this table are passed over.
        if (commandOf(item, id)) {
            updateAction(id, *item);
        }
    }
}

void CommandTable::updateShownAndKeyed() {
    for (const auto& [id, commandAction] : m_actions) {
        // An action with a key is updated even when no bar shows it: Qt ignores the key of a
        // disabled action, so execute() would never get the chance to refresh a stale state.
        if (!commandAction->shortcuts().isEmpty() || shownInVisibleBar(*commandAction)) {
            updateAction(id, *commandAction);
        }
    }
    // The bound controls: the actions that are not their command's own. An update may rebuild a
    // bar, taking its controls away: the pass runs over those there were.
    std::vector<std::pair<CommandId, QPointer<QAction>>> controls;
    for (const auto& [control, id] : m_idOfAction) {
        // The map also holds the commands' own actions, which the loop above has dealt with.
        if (findAction(id) != control) {
            controls.emplace_back(id, control);
        }
    }
    for (const auto& [id, control] : controls) {
        if (!control.isNull() && shownInVisibleBar(*control)) {
            updateAction(id, *control);
        }
    }
}

void CommandTable::updateOnIdle(IdlePass& idle) {
    idle.add(this, [this] { updateShownAndKeyed(); });
}

void CommandTable::updateWhenShown(QMenu& menu) {
    // Qt emits aboutToShow just before the menu appears, so texts, enabling and hidden items are
    // current when it opens, even if the idle pass skipped them while it was closed.
    connect(&menu, &QMenu::aboutToShow, this, [this, &menu] { updateMenu(menu); });
}

}  // namespace appframe
