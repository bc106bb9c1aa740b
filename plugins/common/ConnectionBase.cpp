/*
 * Holds what location plug-ins share: descriptor fields filled at construction, localized text,
 * the check that a path stays inside the location, failure reporting and dispatch of host words. A
 * failure thrown in guarded work reaches reportFailure, which either builds a text from a table
 * indexed by Operation and passes it to ReportError, or, for a left-out element, goes to logLine.
 * Both log through writeLine and set the last-error fields of m_properties. Text is translated by
 * the UI, else the core, else plainly filled. Logging needs the UI and is silent without it.
 */
#include "plugins/common/ConnectionBase.h"

#include "contract/Error.h"
#include "contract/ShownPath.h"
#include "contract/TextFill.h"
#include "contract/iCore.h"
#include "contract/iUI.h"
#include "engine/model/cInterface.h"
#include "plugins/common/frmAbout.h"

#include <QApplication>

namespace zaltor::plugins {

namespace {

// The plug-ins' version is the project's.
constexpr int VersionMajor = ZALTOR_VERSION_MAJOR;
constexpr int VersionMinor = ZALTOR_VERSION_MINOR;
constexpr int VersionRevision = ZALTOR_VERSION_PATCH;

// Pictures need a graphical application; plug-ins also run under a plain core application.
bool canShowPictures()
{
    // A QApplication is also a QGuiApplication, so both pass; a bare QCoreApplication does not.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

ConnectionBase::ConnectionBase(const QString &logTag, const QString &pictures, const QString &aboutTitle,
                               qint32 settings)
    : m_logTag(logTag)
    , m_pictures(pictures)
    , m_aboutTitle(aboutTitle)
    , m_settings(settings)
{
    // Pictures are asked for here, so under a non-graphical application both icons are left empty.
    m_properties.Version = descriptorVersion();
    m_properties.Author = QStringLiteral("the Zaltor developers");
    m_properties.Company = QStringLiteral("Zaltor");
    m_properties.Icon = picture(QStringLiteral("about"));
    m_properties.SmallIcon = picture(QStringLiteral("icon"));
}

ConnectionBase::~ConnectionBase() = default;

QString ConnectionBase::descriptorVersion()
{
    // With a version of 2, 3 and 4 this gives "2.3 beta 4", and libraryVersion gives "2.3.4".
    return QStringLiteral("%1.%2 beta %3").arg(VersionMajor).arg(VersionMinor).arg(VersionRevision);
}

QString ConnectionBase::libraryVersion()
{
    return QStringLiteral("%1.%2.%3").arg(VersionMajor).arg(VersionMinor).arg(VersionRevision);
}

QIcon ConnectionBase::picture(const QString &key) const
{
    if (!canShowPictures())
        return QIcon();
    // m_pictures must end with a separator: ":/zaltor/fs/pictures/" and "folder" give
    // ":/zaltor/fs/pictures/folder.svg".
    return QIcon(m_pictures + key + QStringLiteral(".svg"));
}

void ConnectionBase::addRootCommand(qint32 id, const QString &englishName, const QString &pictureKey)
{
    // The second picture is the key with "_d" appended, for example "folderup_d" for "folderup".
    m_properties.Commands->Add(id, localize(englishName), QString(), QString(), QString(),
                               CommandTypeLocation, picture(pictureKey),
                               picture(pictureKey + QStringLiteral("_d")));
}

QString ConnectionBase::localize(const QString &text, const QVariantList &values) const
{
    if (m_pluginInterface && m_pluginInterface->UI)
        return m_pluginInterface->UI->Localize(text, values);
    // The program's window side is gone during the engine's teardown; the engine still translates.
    if (m_pluginInterface && m_pluginInterface->Core)
        return m_pluginInterface->Core->Localize(text, values);
    // With neither interface, the values are filled into the English text as it stands.
    return fillText(text, values);
}

void ConnectionBase::requireInside(const QString &path) const
{
    // The loop starts where the location ends. An empty name between two separators passes, and
    // only a "." or ".." name fails. For location "/a" and path "/a/b/../c", the names read are
    // "", "b" and "..", and the last one fails.
    bool inside = cInterface::LocationContains(m_location, path);
    // What follows the location: names separated by "\" (or "/" in the system's own form).
    for (qsizetype at = m_location.size(); inside && at < path.size();) {
        qsizetype end = at;
        while (end < path.size() && path[end] != u'\\' && path[end] != u'/')
            ++end;
        const QStringView name = QStringView(path).mid(at, end - at);
        inside = name != u"." && name != u"..";
        at = end + 1;
    }
    if (!inside)
        Error::fail(localize(QStringLiteral("The path '%1' lies outside the location %2"),
                             {ShownPath::of(path), m_location}));
}

void ConnectionBase::reportFailure(Operation operation, QVariantList values, const QString &cause)
{
    // The stream operations name themselves first, as the host's stream messages expect.
    static const struct
    {
        const char *prefix;
        const char *text;
    } texts[] = {
        {"", QT_TR_NOOP("Error getting files for: %1: %2")},
        {"", QT_TR_NOOP("Error getting sub-folders for: %1: %2")},
        {"", QT_TR_NOOP("Error getting file: %1: %2")},
        {"", QT_TR_NOOP("Error getting folder: %1: %2")},
        {"", QT_TR_NOOP("Error creating folder: '%1'  %2")},
        {"", QT_TR_NOOP("An error occurred while deleting file: %1: %2")},
        {"", QT_TR_NOOP("An error occurred while deleting folder: %1: %2")},
        {"", QT_TR_NOOP("Error deleting items: %1")},
        {"", QT_TR_NOOP("Error renaming file: %1 to: %2: %3")},
        {"", QT_TR_NOOP("Error renaming folder: %1 to: %2: %3")},
        {"OpenFile: ", QT_TR_NOOP("Error opening file '%1': %2")},
        {"WriteFile: ", QT_TR_NOOP("Error writing to file '%1': %2")},
        {"ReadFile: ", QT_TR_NOOP("Error reading from file '%1': %2")},
        {"CloseFile: ", QT_TR_NOOP("Error closing file '%1': %2")},
    };
    // The table is indexed by the enum's value, so its 14 rows must stay in the same order as
    // Operation.
    const auto &entry = texts[int(operation)];
    // The path (every text's first value) as a person reads it; a new name stays as it was given.
    if (!values.isEmpty())
        values.first() = ShownPath::of(values.first().toString());
    // The cause becomes the last placeholder: a RenameFile gets path, new name and cause as %1, %2
    // and %3.
    values.append(cause);
    // The prefix is added untranslated, in front of the localized text.
    ReportError(QLatin1String(entry.prefix) + localize(QString::fromLatin1(entry.text), values));
}

void ConnectionBase::reportFailure(Operation operation, const QVariantList &values, const std::exception &failure)
{
    const auto *error = dynamic_cast<const Error *>(&failure);
    // Exceptions that are not an Error, and Errors other than LeftOut, are reported as a failure
    // of the operation.
    if (!error || error->number() != Error::LeftOut) {
        reportFailure(operation, values, Error::describe(failure));
        // This must come after reportFailure, because ReportError clears LastErrorLocationGone.
        m_properties.LastErrorLocationGone = error && error->number() == Error::LocationGone;
        return;
    }
    // logLine also tells the core that an element was left out, because LogErrors is set.
    logLine(error->description(), LogErrors);
    m_properties.LastErrorMessage = error->description();
    m_properties.LastErrorLeftOut = true;
    m_properties.LastErrorLocationGone = false;
}

void ConnectionBase::ReportError(const QString &message)
{
    // Each reported error replaces the kept message and clears both flags; callers that need a
    // flag set it afterwards.
    writeLine(message, LogErrors);
    m_properties.LastErrorMessage = message;
    m_properties.LastErrorLeftOut = false;
    m_properties.LastErrorLocationGone = false;
}

void ConnectionBase::logLine(const QString &message, qint32 logType)
{
    writeLine(message, logType);
    // An error that fails no operation (a listed name left out) is told to the host apart: it
    // learns of an operation's failure from the operation's answer.
    if ((logType & LogErrors) && m_pluginInterface && m_pluginInterface->Core)
        m_pluginInterface->Core->ElementLeftOut(message);
}

void ConnectionBase::writeLine(const QString &message, qint32 logType)
{
    // Without a UI nothing is logged. With tag "FS" and ID "x", the line reads "FS(x) message".
    if (m_pluginInterface && m_pluginInterface->UI)
        m_pluginInterface->UI->LogMessage(m_logTag + u'(' + m_properties.ID + QStringLiteral(") ") + message,
                                          logType, QString());
}

QVariant ConnectionBase::ExecuteCommand(const cCommand *contextCommand, const QVariant &, const QVariant &,
                                        const QVariant &options)
{
    if (contextCommand) {
        // A context command without the root bit gives Empty and is not passed to runCommand.
        if (!(contextCommand->CommandType & CommandTypeRoot))
            return QVariant();
        return runCommand(contextCommand->ID, options);
    }
    // options is either the word itself or a list whose first item is the word and whose second is
    // the owner window.
    const QVariantList words = options.toList();
    // The word is compared in upper case, so "ShowAbout" matches as well.
    const QString word = (words.isEmpty() ? options : words.first()).toString().toUpper();
    QWidget *owner = words.size() > 1 ? ownerWindow(words[1]) : nullptr;
    if (word == u"SHOWABOUT") {
        showAbout(owner);
        return QVariant();
    }
    if (word == u"SHOWOPTIONS")
        return showOptions(owner);
    if (word == u"ONOPTIONSCHANGE")
        return onOptionsChange();
    if (word == u"INITNEW")
        return initNew(owner);
    return QVariant();
}

QVariant ConnectionBase::showOptions(QWidget *)
{
    return QVariant();
}

QVariant ConnectionBase::onOptionsChange()
{
    return QVariant();
}

QWidget *ConnectionBase::ownerWindow(const QVariant &value)
{
    // A value that holds no QObject, or one that is not a widget, gives nullptr.
    return qobject_cast<QWidget *>(value.value<QObject *>());
}

void ConnectionBase::showAbout(QWidget *owner)
{
    // A window needs a widget application; an unattended run has none to show it in.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    frmAbout about(m_aboutTitle, picture(QStringLiteral("about")), libraryVersion(), owner);
    if (m_pluginInterface && m_pluginInterface->UI) {
        // A null image from the host keeps the plug-in's own picture.
        const QIcon image = m_pluginInterface->UI->AboutImage();
        if (!image.isNull())
            about.setImage(image);
    }
    // exec blocks until the box is closed, either by a click or by the window's close.
    about.exec();
}

} // namespace zaltor::plugins
