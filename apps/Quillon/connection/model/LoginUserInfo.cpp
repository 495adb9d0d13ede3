// LoginUserInfo: one log-on request.
#include "connection/model/LoginUserInfo.h"

#include "shell/model/UserPreferences.h"

LoginUserInfo::LoginUserInfo() : savePassword(CQNUserPreferences::GetInstance().savePassword) {}
