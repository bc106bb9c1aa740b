#pragma once

#include "app/controls/LogModel.h"
#include "app/controls/SmartLog.h"
#include "tests/support/ControllerFixture.h"

#include <functional>

namespace zaltor::test {

// A row's message, without the time in front of it.
inline QString message(const QString &row)
{
    const qsizetype at = row.indexOf(QStringLiteral("\u00BB "));
    return at < 0 ? row : row.mid(at + 2);
}

// Runs an action when the log pane shows a message that begins with a text, on the spot: the
// engine is still inside the call that logged it.
class LogHook
{
public:
    LogHook(const ControllerFixture &f, const QString &prefix, std::function<void()> action)
        : LogHook(*f.window, prefix, std::move(action))
    {}
    LogHook(const frmMain &window, const QString &prefix, std::function<void()> action)
    {
        const LogModel *rows = window.smlMain()->rows();
        m_connection = QObject::connect(rows, &QAbstractItemModel::rowsInserted, rows,
                                        [rows, prefix, action](const QModelIndex &, int first, int last) {
                                            for (int row = first; row <= last; ++row)
                                                if (message(rows->row(row).text).startsWith(prefix))
                                                    action();
                                        });
    }
    ~LogHook() { QObject::disconnect(m_connection); }

private:
    QMetaObject::Connection m_connection;
};

} // namespace zaltor::test
