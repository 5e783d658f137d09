#include "storage/save_failure.h"

#include "storage/database_error.h"
#include "storage/database_messages.h"

namespace money {

std::string SaveFailedText(const DatabaseError& error) {
  if (!IsFileFailure(error.Code())) return kSaveFailedMessage;
  return std::string(kSaveFailedMessage) + "\n" + error.what();
}

}  // namespace money
