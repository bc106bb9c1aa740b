#pragma once

#include "contract/iPC.h"

#include <QHash>
#include <QString>

#include <memory>

class QLibrary;

namespace zaltor {

// Creates plug-in objects by class name ("ZaltorFS.Connection"): the part before the dot names a
// module in the plug-in folder, which is loaded once and asked for the class through its exported
// factory. Only that one folder is ever searched.
class ClassFactory
{
public:
    ClassFactory();
    ~ClassFactory();
    ClassFactory(const ClassFactory &) = delete;
    ClassFactory &operator=(const ClassFactory &) = delete;

    void setFolder(const QString &folder) { m_folder = folder; }
    const QString &folder() const { return m_folder; }

    // A new object of the class; fails with error 429 when it cannot be created.
    iPCPtr create(const QString &className);

private:
    QString m_folder;
    // Modules stay loaded for the life of the process: their objects' code lives in them.
    QHash<QString, QLibrary *> m_modules;
};

} // namespace zaltor
