#pragma once

#include "contract/Dictionary.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace zaltor {

class cRegistry;

enum RegistrationAction : qint32 {
    ExtensionUnregister = 0,
    ExtensionRegister = 1,
    ExtensionEvaluate = -1,
};

// One file class below HKEY_CLASSES_ROOT: its description, icon, class identifier, verbs with
// their captions and command lines, and the default verb; and the binding of extensions to it.
// Binding an extension keeps the class that had it in the extension's value "qeltBackup", so that
// releasing the extension gives it back. One object serves several classes in turn: callers set
// ClassName first. No member raises an error; failures are kept in LastError and raised with
// OnError, except for lookups that are expected to find nothing.
class cFileClass : public QObject
{
    Q_OBJECT

public:
    explicit cFileClass(QObject *parent = nullptr);
    ~cFileClass() override;

    // Verb name to caption, keys compared exactly; captions for verbs that have none of their own.
    const std::shared_ptr<Dictionary<QString>> &Aliases() const { return m_aliases; }
    void setAliases(std::shared_ptr<Dictionary<QString>> aliases);

    // The registry every read, write and delete goes through; its errors become this object's.
    const std::shared_ptr<cRegistry> &mobjRegistry() const { return m_registry; }
    void setMobjRegistry(std::shared_ptr<cRegistry> registry);

    const QString &ClassName() const { return m_className; }
    void setClassName(const QString &className) { m_className = className; }

    // The class's values, "" when missing; setting writes them.
    QString Description();
    void setDescription(const QString &value);
    QString DefaultCommand();
    void setDefaultCommand(const QString &value);
    QString Icon();
    void setIcon(const QString &value);
    QString ClassID();
    void setClassID(const QString &value);

    // The class's verbs, the default verb ("open" when none is set) first.
    QStringList GetCommandNames();

    QString CommandPath(const QString &commandName);
    void setCommandPath(const QString &commandName, const QString &value);
    // The verb's caption, else its alias, else the verb itself.
    QString CommandDescription(const QString &commandName);
    void setCommandDescription(const QString &commandName, const QString &value);
    bool RemoveCommand(const QString &commandName);

    // Runs the verb that the file's own type has on filePath; true when it was started.
    bool ExecuteCommand(const QString &commandName, const QString &filePath, qint32 windowStyle);

    // Removes the class with everything below it.
    void Delete();
    // True when the class key's default value can be read.
    bool Exists();

    // The class that owns the extension (no dot), or with backup the one saved before.
    QString ClassOf(const QString &extension, bool backup = false);
    // Binds the extension to value; with backup the previous owner is saved, and an empty value
    // gives the saved owner back (or removes the extension when none was saved).
    void setClassOf(const QString &extension, bool backup, const QString &value);

    void ShellNotifyChanges();

    const QString &LastError() const { return m_lastError; }

    // Registers or removes a class with one verb and binds or releases the extension.
    void RegisterExtension(const QString &className, const QString &extension, RegistrationAction action,
                           const QString &commandName = QStringLiteral("open"), bool isDefaultCommand = false,
                           const QString &description = QString(), const QString &icon = QString(),
                           const QString &executable = QString());

signals:
    void OnError(const QString &Message);

private:
    void onRegistryError(const QString &message);
    QString classPath() const;
    QString readText(const QString &path);
    void writeText(const QString &path, const QString &value);
    // A read of a value that may well be missing: its failure is not reported.
    QString readQuietly(const QString &path);

    std::shared_ptr<Dictionary<QString>> m_aliases;
    std::shared_ptr<cRegistry> m_registry;
    QString m_className;
    QString m_lastError;
    bool m_ignoreErrors = false;
};

} // namespace zaltor
