// appframe::CommandTable: command ids with their actions, handlers and update handlers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <QtCore/QObject>

#include "appframe/CommandSpec.h"
#include "appframe/CommandUpdate.h"

class QAction;
class QMenu;
class QWidget;

namespace appframe {

class IdlePass;

// The commands of one window. Every command id has one action (made on first use, owned by the
// table), which menus, toolbars and accelerators share. A command has a handler, run when its action
// is triggered or execute() is called, and may have an update handler, which sets its enabled,
// checked, text and tooltip state. Update handlers run when a menu that shows the command opens, on
// the idle pass for the commands in visible toolbars, menu bars and open menus and for those with
// keys, and before a command runs, so that a shortcut never runs a command whose update handler
// disables it.
//
// Handlers and update handlers may also be given for a range of ids (first..last, both included);
// they receive the id. A handler for the id itself comes before a range; among ranges, the first
// added that holds the id. A command without a handler is disabled unless its update handler says
// otherwise.
//
// An update handler may take its command out of the menus (removeFromMenu); the item comes back
// with the first update that does not ask for that.
//
// A table may route its commands through another one first, as a main window routes them through its
// active view: a handler or update handler of the routed table comes before this table's own for the
// same id; the actions, menus and keys stay this table's.
//
// A command's facts come from its spec (declare): the action's text, keys and tooltip. Its keys work
// wherever the table's key window is active, shown in a menu or not; a key belongs to one command.
//
// A handler that throws is logged; the event loop goes on. Used on the UI thread only.
class CommandTable : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(CommandId)>;
    using UpdateHandler = std::function<void(CommandUpdate&)>;

    explicit CommandTable(QObject* parent = nullptr);
    ~CommandTable() override;

    // The window whose keys the declared commands' keys are (the main window); keys declared
    // before it is set are added to it then.
    void setKeyWindow(QWidget& window);
    // Gives the command's action the spec's text, keys and tooltip and keeps the spec as the
    // command's own. Declaring the same spec again changes nothing; another spec of an id already
    // declared, or a key of another command, throws and changes nothing.
    void declare(const CommandSpec& spec);
    // The spec the command was declared with, or null.
    const CommandSpec* spec(CommandId id) const;
    // Every declared spec, by id.
    std::vector<const CommandSpec*> declaredSpecs() const;

    // The commands this table has a handler for (not those of the routed table), a single id as a
    // range of one, in the order of their first ids.
    struct IdRange {
        CommandId first;
        CommandId last;
    };
    std::vector<IdRange> handledCommands() const;
    // Whether this table or the routed one has a handler for the command.
    bool hasHandler(CommandId id) const { return findHandler(id) != nullptr; }

    // The action of the command, made on first use.
    QAction* action(CommandId id);
    // The action of the command, or null when none has been made.
    QAction* findAction(CommandId id) const;
    // The command of an action of this table, or of a control that stands for one; false for any
    // other action.
    bool commandOf(const QAction* action, CommandId& id) const;
    // A bar's control (a combo box, a search box) that sends the command itself: its action stands
    // for the command wherever the program asks which command an action is.
    void bindControl(CommandId id, QAction& control);
    // Commands whose items a bar or menu makes as the program runs (the favourites, the recent
    // files, the window list): a look at the whole program counts them as reached.
    void addRunTimeRange(CommandId first, CommandId last);
    std::vector<std::pair<CommandId, CommandId>> runTimeRanges() const { return m_runTimeRanges; }
    // Commands that the window's context menus, made anew for each click from the window's own
    // rules, offer as items of their own ids: a look at the whole program counts them as reached.
    void offerInMenus(const std::vector<CommandId>& ids);
    const std::set<CommandId>& menuCommands() const { return m_menuCommands; }

    void onCommand(CommandId id, std::function<void()> handler);
    void onCommandRange(CommandId first, CommandId last, Handler handler);
    void onUpdate(CommandId id, UpdateHandler handler);
    void onUpdateRange(CommandId first, CommandId last, UpdateHandler handler);

    // Brings the command's action up to date, then runs its handler when it has one and is enabled.
    // True when the handler ran (even when it threw).
    bool execute(CommandId id);
    // Runs the update of one command (making its action when needed).
    void update(CommandId id);
    // Runs the update handler of state's command with that state (an updater of something other
    // than the action); false, with nothing changed, when the command has no update handler.
    bool updateWith(CommandUpdate& state);
    // Runs the updates of the commands that a menu shows (not of its submenus: each updates as it
    // opens).
    void updateMenu(const QMenu& menu);
    // Runs, once each, the updates of the commands an idle pass keeps current: those shown in a
    // visible toolbar, menu bar or open menu (a bar's controls among them), and those that have
    // keys, which work wherever their window is active, shown in a bar or not (a disabled action
    // never hears its keys).
    void updateShownAndKeyed();
    // Has the idle pass run updateShownAndKeyed() for as long as this table lives.
    void updateOnIdle(IdlePass& idle);
    // Has the menu run updateMenu() whenever it is about to open.
    void updateWhenShown(QMenu& menu);
    // The table asked first for every command, found anew each time (null: none now); an empty
    // function ends the routing.
    void routeFirstThrough(std::function<CommandTable*()> route);
    // The table asked last, for what neither the routed table nor this one handles (a view's table
    // falls back to its window's, whose commands the view's context menus also show); that table's
    // own routing does not lead back here. Found anew each time; an empty function ends it.
    void fallBackTo(std::function<CommandTable*()> fallback);

private:
    template <class H>
    struct Range {
        CommandId first;
        CommandId last;
        H handler;
    };

    CommandTable* routedTable() const;
    const CommandTable* fallbackTable() const;
    const Handler* findHandler(CommandId id) const;
    const UpdateHandler* findUpdateHandler(CommandId id) const;
    void updateAction(CommandId id, QAction& action);

    std::map<CommandId, QAction*> m_actions;
    // Every action of the table and every bound control, with its command (std::less<> lets a
    // const action be looked up).
    std::map<QAction*, CommandId, std::less<>> m_idOfAction;
    std::map<CommandId, Handler> m_handlers;
    std::vector<Range<Handler>> m_handlerRanges;
    std::map<CommandId, UpdateHandler> m_updateHandlers;
    std::vector<Range<UpdateHandler>> m_updateRanges;
    // The commands whose last update took them out of the menus: the next update that does not
    // shows them again.
    std::set<CommandId> m_removedFromMenus;
    std::function<CommandTable*()> m_firstRoute;
    std::function<CommandTable*()> m_fallback;
    // Set while the fallback table is asked: a question that comes back here gets this table's own
    // answer, so that two tables that route to each other never ask in a circle.
    mutable bool m_askingFallback = false;
    std::map<CommandId, const CommandSpec*> m_specs;
    std::vector<std::pair<CommandId, CommandId>> m_runTimeRanges;
    std::set<CommandId> m_menuCommands;
    QWidget* m_keyWindow = nullptr;
};

}  // namespace appframe
