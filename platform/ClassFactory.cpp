/*
 * Loads plug-in shared libraries from one folder on demand and asks them for objects by class
 * name. create splits "Module.Class" and checks both parts. It then loads the module's library or
 * reuses it from the hash, resolves the exported factory symbol and wraps the returned object in
 * an iPCPtr. Each failure becomes error 429 with a short reason.
 */
#include "platform/ClassFactory.h"

#include "contract/Error.h"
#include "contract/PluginFactory.h"

#include <QDir>
#include <QLibrary>

namespace zaltor {

namespace {

Error cannotCreate(const QString &className, const QString &why)
{
    return Error(429, QStringLiteral("ActiveX component can't create object: %1 (%2)").arg(className, why));
}

bool isPlainName(const QString &name)
{
    // Letters, digits, "_" and "-" are the only characters that pass, so "/", "." and ".." are all
    // rejected; an empty name fails too.
    if (name.isEmpty())
        return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'-'))
            return false;
    return true;
}

} // namespace

ClassFactory::ClassFactory() = default;

ClassFactory::~ClassFactory()
{
    // The libraries are left loaded on purpose (objects may outlive the factory); only the
    // handles go.
    qDeleteAll(m_modules);
}

iPCPtr ClassFactory::create(const QString &className)
{
    const qsizetype dot = className.indexOf(u'.');
    const QString module = className.left(dot);
    // A name without a dot, such as "ZaltorFS", leaves objectClass empty and is rejected. "A.B.C"
    // gives class "B.C", which the dot also rejects.
    const QString objectClass = dot < 0 ? QString() : className.mid(dot + 1);
    // A module name can never lead out of the plug-in folder.
    if (!isPlainName(module) || !isPlainName(objectClass))
        throw cannotCreate(className, QStringLiteral("not a class name"));
    if (m_folder.isEmpty())
        throw cannotCreate(className, QStringLiteral("no plug-in folder"));

    QLibrary *library = m_modules.value(module);
    if (!library) {
        // The module file is the folder joined with the module name plus ".so".
        library = new QLibrary(QDir(m_folder).filePath(module + QStringLiteral(".so")));
        if (!library->load()) {
            const QString why = library->errorString();
            // A library that failed to load is not cached, so a later call with the same module
            // tries again.
            delete library;
            throw cannotCreate(className, why);
        }
        m_modules.insert(module, library);
    }
    auto factory = reinterpret_cast<PluginFactoryFunction>(library->resolve(ZALTOR_PLUGIN_FACTORY_SYMBOL));
    if (!factory)
        throw cannotCreate(className, QStringLiteral("the module has no factory"));
    iPC *object = factory(objectClass.toUtf8().constData());
    if (!object)
        throw cannotCreate(className, QStringLiteral("the module has no such class"));
    // The iPCPtr takes ownership of the object the factory returned.
    return iPCPtr(object);
}

} // namespace zaltor
