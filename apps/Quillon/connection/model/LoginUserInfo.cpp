// LoginUserInfo: one log-on request.
#include "LoginUserInfo.h"

#include "UserPreferences.h"

LoginUserInfo::LoginUserInfo() : savePassword(CQNUserPreferences::GetInstance().savePassword) {}
