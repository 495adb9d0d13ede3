// LoginUserInfo: one log-on request.
#include "connection/model/LoginUserInfo.h"

#include "core/model/UserPreferences.h"

LoginUserInfo::LoginUserInfo() : savePassword(CQNUserPreferences::GetInstance().savePassword) {}
