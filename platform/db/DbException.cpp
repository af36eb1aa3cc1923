// Database failure carrying a DAO-style error number.
#include "platform/db/DbException.h"

namespace platform::db {

DbException::DbException(int number, std::string description)
    : m_number(number), m_description(std::move(description)),
      m_what(m_description + " No." + std::to_string(number))
{
}

} // namespace platform::db
