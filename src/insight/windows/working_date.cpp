/*
 * Copies the login's working date into a QDate field by field, and falls back to today's local
 * date when that date is not valid.
 */
#include "insight/windows/working_date.h"

#include "access/login_state.h"

namespace money {

QDate WorkingDateOf(const LoginState& login) {
  if (!login.working_date.ok()) return QDate::currentDate();
  return QDate(static_cast<int>(login.working_date.year()), static_cast<int>(unsigned(login.working_date.month())),
               static_cast<int>(unsigned(login.working_date.day())));
}

}  // namespace money
