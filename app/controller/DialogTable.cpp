#include "app/controller/DialogTable.h"

#include "app/controller/modMain.h"

#include <QHash>

namespace zaltor {

namespace {

// Each dialog joins the table with one line here when it is built.
QHash<QString, DialogMaker> &makers()
{
    static QHash<QString, DialogMaker> table;
    return table;
}

} // namespace

DialogMaker DialogTable::maker(const QString &formName)
{
    return makers().value(formName);
}

DialogMaker DialogTable::replace(const QString &formName, DialogMaker maker)
{
    DialogMaker previous = makers().take(formName);
    if (maker)
        makers().insert(formName, std::move(maker));
    return previous;
}

QDialog *DialogTable::make(const QString &formName, QWidget *owner, const DialogRequest &request)
{
    const DialogMaker found = maker(formName);
    if (!found) {
        modMain::DebugLog(formName, QStringLiteral("not available yet"));
        return nullptr;
    }
    return found(owner, request);
}

} // namespace zaltor
