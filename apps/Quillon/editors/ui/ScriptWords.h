// The application's words for the script views: the script lists read from the primary server and
// whether the user has the developer role. The application sets them at start-up.
#pragma once

#include <functional>

class CIntellisenseLists;

namespace scriptwords {

// The lists the views read; null until set (the views then offer no words).
void SetLists(CIntellisenseLists* lists);
CIntellisenseLists* Lists();

void SetDeveloperRoleCheck(std::function<bool()> check);
bool IsDeveloperRole();

}  // namespace scriptwords
