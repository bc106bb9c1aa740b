/*
 * Reads and writes one file class and its extension bindings as registry paths below
 * HKEY_CLASSES_ROOT: a path ending in a backslash reads a key's default value, and a name after it
 * reads a named value. Every read, write and delete goes through the shared cRegistry, and
 * onRegistryError relays that registry's OnError into LastError and this object's OnError. Lookups
 * that may well find nothing run inside a QuietScope, which raises m_ignoreErrors so their
 * failures are dropped. The class accessors build their paths from m_className on each call, so
 * ClassName must be set first; RegisterExtension sets it itself.
 */
#include "engine/storage/cFileClass.h"

#include "engine/storage/cRegistry.h"
#include "platform/CommandTemplate.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>

namespace zaltor {

namespace {

const QString Root = QStringLiteral("HKEY_CLASSES_ROOT\\");
// The named value under an extension key that holds the class which owned the extension before.
const QString BackupValue = QStringLiteral("qeltBackup");

// A registry value as text; a list has no text form.
QString asText(const QVariant &value)
{
    // A multi-string value therefore reads as empty, the same as a missing one.
    return value.typeId() == QMetaType::QStringList ? QString() : value.toString();
}

// Keeps registry errors from being passed on for the length of a lookup.
class QuietScope
{
public:
    // Saves the flag's earlier value, so a quiet read nested inside another quiet scope leaves the
    // flag raised when it ends.
    explicit QuietScope(bool &flag)
        : m_flag(flag)
        , m_previous(flag)
    {
        flag = true;
    }
    // Runs during stack unwinding too, so an exception from the registry cannot leave errors
    // silenced.
    ~QuietScope() { m_flag = m_previous; }
    QuietScope(const QuietScope &) = delete;
    QuietScope &operator=(const QuietScope &) = delete;

private:
    // A reference to the object's flag, so the scope must not outlive the object.
    bool &m_flag;
    bool m_previous;
};

} // namespace

cFileClass::cFileClass(QObject *parent)
    : QObject(parent)
    , m_aliases(std::make_shared<Dictionary<QString>>())
{
    // The constructor installs its own registry so that m_registry is never null, because
    // setMobjRegistry ignores a null one.
    setMobjRegistry(std::make_shared<cRegistry>());
}

cFileClass::~cFileClass() = default;

void cFileClass::setAliases(std::shared_ptr<Dictionary<QString>> aliases)
{
    m_aliases = std::move(aliases);
}

void cFileClass::setMobjRegistry(std::shared_ptr<cRegistry> registry)
{
    // The object always works through some registry; none leaves the current one in place.
    if (!registry || registry == m_registry)
        return;
    // The old registry may still be shared elsewhere, so only its connection to this object is
    // cut, and its errors stop arriving here.
    if (m_registry)
        disconnect(m_registry.get(), nullptr, this, nullptr);
    m_registry = std::move(registry);
    connect(m_registry.get(), &cRegistry::OnError, this, &cFileClass::onRegistryError);
}

QString cFileClass::classPath() const
{
    // For the class "txtfile" this gives "HKEY_CLASSES_ROOT\txtfile\", the class key's default
    // value, which holds the description.
    return Root + m_className + u'\\';
}

QString cFileClass::readText(const QString &path)
{
    return asText(m_registry->Read(path));
}

QString cFileClass::readQuietly(const QString &path)
{
    QuietScope quiet(m_ignoreErrors);
    return readText(path);
}

void cFileClass::writeText(const QString &path, const QString &value)
{
    m_registry->WriteA(path, value, REG_SZ);
}

QString cFileClass::Description()
{
    return readText(classPath());
}

void cFileClass::setDescription(const QString &value)
{
    writeText(classPath(), value);
}

QString cFileClass::DefaultCommand()
{
    return readText(classPath() + QLatin1String("shell\\"));
}

void cFileClass::setDefaultCommand(const QString &value)
{
    writeText(classPath() + QLatin1String("shell\\"), value);
}

QString cFileClass::Icon()
{
    return readText(classPath() + QLatin1String("DefaultIcon\\"));
}

void cFileClass::setIcon(const QString &value)
{
    writeText(classPath() + QLatin1String("DefaultIcon\\"), value);
}

QString cFileClass::ClassID()
{
    return readText(classPath() + QLatin1String("CLSID\\"));
}

void cFileClass::setClassID(const QString &value)
{
    writeText(classPath() + QLatin1String("CLSID\\"), value);
}

QStringList cFileClass::GetCommandNames()
{
    // The scope spans the DefaultCommand read as well, so a class with no shell key or default
    // verb reports nothing.
    QuietScope quiet(m_ignoreErrors);
    QStringList names = m_registry->GetSubKeys(classPath() + QLatin1String("shell\\"));
    QString defaultName = DefaultCommand();
    if (defaultName.isEmpty())
        defaultName = QStringLiteral("open");
    for (qsizetype i = 0; i < names.size(); ++i) {
        // The match is swapped, not moved, so the other names change order:
        // ["edit","Open","print"] with no default set becomes ["Open","edit","print"], and
        // ["a","b","open"] becomes ["open","b","a"].
        if (names[i].compare(defaultName, Qt::CaseInsensitive) == 0) {
            if (i > 0)
                names.swapItemsAt(0, i);
            break;
        }
    }
    return names;
}

QString cFileClass::CommandPath(const QString &commandName)
{
    return readQuietly(classPath() + QLatin1String("shell\\") + commandName + QLatin1String("\\command\\"));
}

void cFileClass::setCommandPath(const QString &commandName, const QString &value)
{
    writeText(classPath() + QLatin1String("shell\\") + commandName + QLatin1String("\\command\\"), value);
}

QString cFileClass::CommandDescription(const QString &commandName)
{
    // This is the default value of the verb's own key; when it is empty the alias comes next, then
    // the bare verb name.
    const QString caption = readQuietly(classPath() + QLatin1String("shell\\") + commandName + u'\\');
    if (!caption.isEmpty())
        return caption;
    // m_aliases is checked because setAliases accepts null.
    if (m_aliases && m_aliases->exists(commandName))
        return m_aliases->item(commandName);
    return commandName;
}

void cFileClass::setCommandDescription(const QString &commandName, const QString &value)
{
    writeText(classPath() + QLatin1String("shell\\") + commandName + u'\\', value);
}

bool cFileClass::RemoveCommand(const QString &commandName)
{
    return m_registry->Delete(classPath() + QLatin1String("shell\\") + commandName + u'\\');
}

bool cFileClass::ExecuteCommand(const QString &commandName, const QString &filePath, qint32 windowStyle)
{
    // A started program places its own window here; there is no show mode to hand on.
    Q_UNUSED(windowStyle)
    const QFileInfo file(filePath);
    if (!file.exists())
        return false;
    // As the desktop shell does, the verb comes from the file's own type, not from ClassName.
    QString fileClass;
    // Directories use the "folder" class; a file without a suffix gets no class, so only the
    // desktop "open" below can serve it.
    if (file.isDir())
        fileClass = QStringLiteral("folder");
    else if (!file.suffix().isEmpty())
        fileClass = ClassOf(file.suffix());
    QString command;
    if (!fileClass.isEmpty())
        command = readQuietly(Root + fileClass + QLatin1String("\\shell\\") + commandName +
                              QLatin1String("\\command\\"));
    if (!command.isEmpty()) {
        QStringList arguments = splitCommandTemplate(command, {filePath});
        // A command line with no program fails instead of starting nothing.
        if (arguments.isEmpty() || arguments.first().isEmpty())
            return false;
        const QString program = arguments.takeFirst();
        // The program is not waited for; true only means that it was started.
        return QProcess::startDetached(program, arguments);
    }
    // Without a verb of our own, "open" is the desktop's: it opens the file with the program the
    // user chose for its type.
    if (commandName.compare(QLatin1String("open"), Qt::CaseInsensitive) == 0 &&
        qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
    return false;
}

void cFileClass::Delete()
{
    m_registry->Delete(classPath());
}

bool cFileClass::Exists()
{
    return m_registry->Exists(classPath());
}

QString cFileClass::ClassOf(const QString &extension, bool backup)
{
    // For "txt" this is "HKEY_CLASSES_ROOT\.txt\"; with backup it reads the value "qeltBackup"
    // under that key.
    const QString key = Root + u'.' + extension + u'\\';
    return readQuietly(backup ? key + BackupValue : key);
}

void cFileClass::setClassOf(const QString &extension, bool backup, const QString &value)
{
    const QString key = Root + u'.' + extension + u'\\';
    if (!value.isEmpty()) {
        if (backup) {
            const QString current = readQuietly(key);
            // The owner is saved only when it differs, so rebinding "txt" to the same class again
            // keeps the earlier owner saved rather than overwriting it with the class itself.
            if (!current.isEmpty() && current != value)
                writeText(key + BackupValue, current);
        }
        writeText(key, value);
    } else if (backup) {
        // Releasing restores the saved owner and drops the backup value; when nothing was saved,
        // the whole extension key goes.
        const QString saved = readQuietly(key + BackupValue);
        if (!saved.isEmpty()) {
            writeText(key, saved);
            m_registry->Delete(key + BackupValue);
        } else {
            m_registry->Delete(key);
        }
    } else {
        m_registry->Delete(key);
    }
}

void cFileClass::ShellNotifyChanges()
{
    // Nothing outside this program reads the associations kept in the registry stand-in, so
    // there is no cache to refresh.
}

void cFileClass::RegisterExtension(const QString &className, const QString &extension,
                                   RegistrationAction action, const QString &commandName,
                                   bool isDefaultCommand, const QString &description, const QString &icon,
                                   const QString &executable)
{
    m_className = className;
    const bool classExists = Exists();
    // Register always writes the class, Evaluate writes it only when the class is missing, and
    // Unregister removes it.
    if (action == ExtensionRegister || (action == ExtensionEvaluate && !classExists)) {
        if (!description.isEmpty())
            setDescription(description);
        if (!icon.isEmpty())
            setIcon(QFileInfo(icon).isFile() ? icon : executable);
        // For the executable app.exe the command line is "app.exe" "%1", each part quoted so that
        // paths with spaces survive.
        setCommandPath(commandName, u'"' + executable + QLatin1String("\" \"%1\""));
        if (isDefaultCommand)
            setDefaultCommand(commandName);
        // Evaluating leaves an extension that another class owns to that class.
        if (action != ExtensionRegister && !ClassOf(extension).isEmpty())
            return;
        setClassOf(extension, true, className);
    } else if (action == ExtensionUnregister) {
        Delete();
        setClassOf(extension, true, QString());
    } else {
        // Any other action value leaves the registry untouched.
        return;
    }
    ShellNotifyChanges();
}

void cFileClass::onRegistryError(const QString &message)
{
    if (m_ignoreErrors)
        return;
    // The prefix names this class as the source when the registry's message is passed on.
    m_lastError = QLatin1String("cFileClass: ") + message;
    emit OnError(m_lastError);
}

} // namespace zaltor
