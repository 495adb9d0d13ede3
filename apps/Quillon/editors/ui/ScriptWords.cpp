// The application's script words, as set at start-up.
#include "editors/ui/ScriptWords.h"

#include <utility>

namespace scriptwords {

namespace {

CIntellisenseLists* g_lists = nullptr;
std::function<bool()> g_developerRole;

}  // namespace

void SetLists(CIntellisenseLists* lists) { g_lists = lists; }

CIntellisenseLists* Lists() { return g_lists; }

void SetDeveloperRoleCheck(std::function<bool()> check) { g_developerRole = std::move(check); }

bool IsDeveloperRole() { return g_developerRole && g_developerRole(); }

}  // namespace scriptwords
