#include "contract/Error.h"

namespace zaltor {

Error::Error(int number, const QString &description)
    : m_number(number), m_description(description), m_what(description.toUtf8())
{
}

// Out of line, so the type information lives in the contract library and matches in every module.
Error::~Error() = default;

QString Error::describe(const std::exception &failure)
{
    if (const auto *error = dynamic_cast<const Error *>(&failure))
        return error->description();
    return QString::fromLocal8Bit(failure.what());
}

const char *Error::what() const noexcept
{
    return m_what.constData();
}

void Error::fail(const QString &description)
{
    throw Error(EngineError, description);
}

} // namespace zaltor
