#pragma once

#include <QDate>

namespace money {

struct LoginState;

// The working date chosen at the login; today before any login.
QDate WorkingDateOf(const LoginState& login);

}  // namespace money
