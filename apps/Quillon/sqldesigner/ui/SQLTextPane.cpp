/*
 * Holds the installed pane factory in a function-local static, created on first use, and makes
 * panes through it.
 */
#include "sqldesigner/ui/SQLTextPane.h"

namespace sqltextpane {

namespace {
Factory& paneFactory() {
    static Factory factory;
    return factory;
}
}  // namespace

void SetFactory(Factory factory) { paneFactory() = std::move(factory); }

iSQLTextPane* Make(QWidget* parent) { return paneFactory() ? paneFactory()(parent) : nullptr; }

}  // namespace sqltextpane
