#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

namespace zaltor {

// The one failure type of the system: a number and a description, as the runtime's errors carry.
// It passes between our own libraries; it is caught where a failure becomes a result and never
// crosses a Qt frame or a C callback.
class Error : public std::exception
{
public:
    // The number the engine uses for its own errors.
    static constexpr int EngineError = -1;
    // The number of a failure that leaves its element out rather than fails: a location would not
    // reach it, as a link on its way would lead outside the location. The location has logged it.
    static constexpr int LeftOut = -2;
    // The number of a failure that found the location itself gone from where it was connected (its
    // disk unmounted, its folder moved away): nothing was done, and nothing can be done through it.
    static constexpr int LocationGone = -3;

    Error(int number, const QString &description);
    ~Error() override;

    int number() const { return m_number; }
    const QString &description() const { return m_description; }
    const char *what() const noexcept override;

    // The text of any failure: an Error's description, else what the library says.
    static QString describe(const std::exception &failure);
    // Throws an engine error with the description.
    [[noreturn]] static void fail(const QString &description);

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};

} // namespace zaltor
