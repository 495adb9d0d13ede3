// appframe::CommandTable: command ids with their actions, handlers and update handlers.
#include "appframe/CommandTable.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>

#include "appframe/IdlePass.h"
#include "kestrelCore/CatchProtocol.h"

namespace appframe {

namespace {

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

void CommandTable::onCommand(CommandId id, std::function<void()> handler) {
    m_handlers[id] = [handler = std::move(handler)](CommandId) { handler(); };
}

void CommandTable::onCommandRange(CommandId first, CommandId last, Handler handler) {
    m_handlerRanges.push_back(Range<Handler>{first, last, std::move(handler)});
}

void CommandTable::onUpdate(CommandId id, UpdateHandler handler) { m_updateHandlers[id] = std::move(handler); }

void CommandTable::onUpdateRange(CommandId first, CommandId last, UpdateHandler handler) {
    m_updateRanges.push_back(Range<UpdateHandler>{first, last, std::move(handler)});
}

void CommandTable::routeFirstThrough(std::function<CommandTable*()> route) { m_firstRoute = std::move(route); }

CommandTable* CommandTable::routedTable() const {
    CommandTable* routed = m_firstRoute ? m_firstRoute() : nullptr;
    return routed != this ? routed : nullptr;
}

const CommandTable::Handler* CommandTable::findHandler(CommandId id) const {
    if (const CommandTable* routed = routedTable()) {
        if (const Handler* handler = routed->findHandler(id)) {
            return handler;
        }
    }
    return findIn(m_handlers, m_handlerRanges, id);
}

const CommandTable::UpdateHandler* CommandTable::findUpdateHandler(CommandId id) const {
    if (const CommandTable* routed = routedTable()) {
        if (const UpdateHandler* handler = routed->findUpdateHandler(id)) {
            return handler;
        }
    }
    return findIn(m_updateHandlers, m_updateRanges, id);
}

bool CommandTable::execute(CommandId id) {
    QAction* commandAction = action(id);
    updateAction(id, *commandAction);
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
    if (!state.enableSet()) {
        commandAction.setEnabled(findHandler(id) != nullptr);
    }
    if (state.removedFromMenu()) {
        commandAction.setVisible(false);
        m_removedFromMenus.insert(id);
    } else if (m_removedFromMenus.erase(id) != 0) {
        commandAction.setVisible(true);
    }
}

void CommandTable::updateMenu(const QMenu& menu) {
    for (QAction* item : menu.actions()) {
        CommandId id = 0;
        if (commandOf(item, id)) {
            updateAction(id, *item);
        }
    }
}

void CommandTable::updateVisible() {
    for (const auto& [id, commandAction] : m_actions) {
        if (shownInVisibleBar(*commandAction)) {
            updateAction(id, *commandAction);
        }
    }
}

void CommandTable::updateCommandsWithKeys() {
    for (const auto& [id, commandAction] : m_actions) {
        if (!commandAction->shortcuts().isEmpty()) {
            updateAction(id, *commandAction);
        }
    }
}

void CommandTable::updateOnIdle(IdlePass& idle) {
    idle.add(this, [this] { updateVisible(); });
}

void CommandTable::updateWhenShown(QMenu& menu) {
    connect(&menu, &QMenu::aboutToShow, this, [this, &menu] { updateMenu(menu); });
}

}  // namespace appframe
