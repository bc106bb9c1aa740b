/*
 * Gathers users, anonymous access and faults into one JSON configuration and hands it to the
 * script server at start. It also reads back the log of commands that the script writes into a
 * temporary folder owned by the object. Each fault enum becomes the script's snake_case name, with
 * an empty text for the normal case. start empties the log first, so commands() covers only the
 * current run. The static helpers fill QTest _data tables from the server ways declared in the
 * header.
 */
#include "tests/support/FtpServer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace zaltor::test {

namespace {

// Normal maps to an empty name, so the "greeting" key is always sent and only the other values
// name a fault.
QString greetingName(FtpServer::Faults::Greeting greeting)
{
    switch (greeting) {
    case FtpServer::Faults::Greeting::EndlessLine:
        return QStringLiteral("endless_line");
    case FtpServer::Faults::Greeting::EndlessContinuation:
        return QStringLiteral("endless_continuation");
    case FtpServer::Faults::Greeting::Trickle:
        return QStringLiteral("trickle");
    case FtpServer::Faults::Greeting::Normal:
        break;
    }
    return QString();
}

// None maps to an empty name, as with greetingName.
QString endlessListingName(FtpServer::Faults::EndlessListing listing)
{
    switch (listing) {
    case FtpServer::Faults::EndlessListing::Entries:
        return QStringLiteral("entries");
    case FtpServer::Faults::EndlessListing::Junk:
        return QStringLiteral("junk");
    case FtpServer::Faults::EndlessListing::None:
        break;
    }
    return QString();
}

// None maps to an empty name, as with greetingName.
QString cutListingName(FtpServer::Faults::CutListing cut)
{
    switch (cut) {
    case FtpServer::Faults::CutListing::MidLine:
        return QStringLiteral("mid_line");
    case FtpServer::Faults::CutListing::Reset:
        return QStringLiteral("reset");
    case FtpServer::Faults::CutListing::None:
        break;
    }
    return QString();
}

// Copies a map into a JSON object key by key. Value must convert to a QJsonValue: QString for
// pastStamps, qint64 for aheadStamps and offStamps.
template <typename Value> QJsonObject jsonObject(const QMap<QString, Value> &values)
{
    QJsonObject object;
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        object.insert(value.key(), value.value());
    return object;
}

} // namespace

// Users are only appended, never replaced. Adding a name twice sends both entries, and startEach
// adds its user again on every call.
void FtpServer::addUser(const QString &name, const QString &password, const QString &home,
                        const QString &permissions)
{
    m_users.append({name, password, home, permissions});
}

// Anonymous access is sent only while home is not empty, so an empty home leaves it off. A later
// call replaces both values.
void FtpServer::allowAnonymous(const QString &home, const QString &permissions)
{
    m_anonymousHome = home;
    m_anonymousPermissions = permissions;
}

// Adds columns, so it belongs in a test's _data function. The kind values 0 to 2 follow the order
// in which a test keeps its servers, and only the last row cannot describe the entry by itself.
void FtpServer::singleEntryKinds(const char *alone)
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>(alone);
    QTest::newRow("MLST") << 0 << true;
    QTest::newRow("LIST of the path") << 1 << true;
    QTest::newRow("MLSD without MLST") << 2 << false;
}

// One row per untoldSizes entry, named by untoldSizeName; for example the empty reply gives the
// row "SIZE unknown".
void FtpServer::untoldSizeRows()
{
    QTest::addColumn<QString>("sizeReply");
    for (const QString &reply : untoldSizes())
        QTest::newRow(untoldSizeName(reply).constData()) << reply;
}

// Each setup's faults replace any set before. It stops at the first server that fails; servers
// already started keep running until they are stopped or destroyed.
bool FtpServer::startEach(const QString &user, const QString &password, std::initializer_list<Setup> setups,
                          QString &error)
{
    for (const Setup &setup : setups) {
        setup.server.addUser(user, password, setup.home);
        setup.server.setFaults(setup.faults);
        if (!setup.server.start()) {
            error = setup.server.errorString();
            return false;
        }
    }
    return true;
}

bool FtpServer::start()
{
    QJsonArray users;
    for (const User &user : m_users) {
        users.append(QJsonObject{{"name", user.name},
                                 {"password", user.password},
                                 {"home", user.home},
                                 {"perm", user.permissions}});
    }
    QJsonObject config{{"users", users}};
    if (!m_anonymousHome.isEmpty())
        config["anonymous"] = QJsonObject{{"home", m_anonymousHome}, {"perm", m_anonymousPermissions}};
    // Every fault is sent, set or not; unset ones carry their defaults, such as -1 for dropAfter
    // or an empty text, and the script takes those as off.
    config["faults"] = QJsonObject{{"drop_after", m_faults.dropAfter},
                                   {"drop_command", m_faults.dropCommand},
                                   {"refuse_rmd", m_faults.refuseRmd},
                                   {"stall_command", m_faults.stallCommand},
                                   {"stall_ms", m_faults.stallMs},
                                   {"no_mlsd", m_faults.noMlsd},
                                   {"no_mlst", m_faults.noMlst},
                                   {"no_feat", m_faults.noFeat},
                                   {"no_epsv", m_faults.noEpsv},
                                   {"pasv_address", m_faults.passiveAddress},
                                   {"no_rename_over", m_faults.noRenameOver},
                                   {"refuse_uploads", m_faults.refuseUploads},
                                   {"drop_upload_after", m_faults.dropUploadAfter},
                                   {"away_while", m_faults.awayWhile},
                                   {"short_uploads", m_faults.shortUploads},
                                   {"size_covers_short", m_faults.sizeCoversShort},
                                   {"lose_reply_command", m_faults.loseReplyCommand},
                                   {"lose_reply_times", m_faults.loseReplyTimes},
                                   {"local_times", m_faults.localTimes},
                                   {"no_mfmt", m_faults.noMfmt},
                                   {"no_size", m_faults.noSize},
                                   {"size_reply", m_faults.sizeReply},
                                   {"mdtm_reply", m_faults.mdtmReply},
                                   {"refuse_after_upload", QJsonArray::fromStringList(m_faults.refuseAfterUpload)},
                                   {"mdtm_set", m_faults.mdtmSet},
                                   {"utc_mdtm", m_faults.utcMdtm},
                                   {"mdtm_set_ignored", m_faults.mdtmSetIgnored},
                                   {"link_facts", m_faults.linkFacts},
                                   {"refuse_opts_utf8", m_faults.refuseUtf8Option},
                                   {"mlst_follows_links", m_faults.mlstFollowsLinks},
                                   {"links_hidden_in_cwd", m_faults.linksHiddenInCwd},
                                   {"dele_keeps_links", m_faults.deleKeepsLinks},
                                   {"dele_says_done", m_faults.deleSaysDone},
                                   {"list_hides_dot_names", m_faults.listHidesDotNames},
                                   {"list_follows_links", m_faults.listFollowsLinks},
                                   {"lists_no_file", m_faults.listsNoFile},
                                   {"future_times", QJsonArray::fromStringList(m_faults.futureTimes)},
                                   {"listed_by_day", QJsonArray::fromStringList(m_faults.listedByDay)},
                                   {"past_stamps", jsonObject(m_faults.pastStamps)},
                                   {"ahead_stamps", jsonObject(m_faults.aheadStamps)},
                                   {"off_stamps", jsonObject(m_faults.offStamps)},
                                   {"appear_on_upload", QJsonArray::fromStringList(m_faults.appearOnUpload)},
                                   {"edit_on_upload", QJsonArray::fromStringList(m_faults.editOnUpload)},
                                   {"edit_on_delete", QJsonArray::fromStringList(m_faults.editOnDelete)},
                                   {"edit_after_deletes", m_faults.editAfterDeletes},
                                   {"backslash_separators", m_faults.backslashSeparators},
                                   {"no_unique", m_faults.noUnique},
                                   {"unique_on_request", m_faults.uniqueOnRequest},
                                   {"lists_as_parent", m_faults.listsAsParent},
                                   {"made_unique", m_faults.madeUnique},
                                   {"greeting", greetingName(m_faults.greeting)},
                                   {"trickle_ms", m_faults.trickleMs},
                                   {"listing_trickle_ms", m_faults.listingTrickleMs},
                                   {"endless_listing_line", m_faults.endlessListingLine},
                                   {"listing_trickle_bytes", m_faults.listingTrickleBytes},
                                   {"endless_listing", endlessListingName(m_faults.endlessListing)},
                                   {"extra_listing_lines", QJsonArray::fromStringList(m_faults.extraListingLines)},
                                   {"cut_listing", cutListingName(m_faults.cutListing)},
                                   {"cut_listing_folder", m_faults.cutListingFolder}};
    // zone_offset is sent only when set, so without it the script keeps the zone the tests run in.
    // toObject returns a copy, so the changed object has to be written back into config.
    if (m_faults.zoneOffset) {
        QJsonObject faults = config["faults"].toObject();
        faults["zone_offset"] = *m_faults.zoneOffset;
        config["faults"] = faults;
    }
    // The log path goes to the script, and the log is emptied first, so commands() after a restart
    // does not show the earlier run's lines.
    config["command_log"] = commandLog();
    clearCommands();
    return m_script.start(config);
}

QString FtpServer::commandLog() const
{
    // The log lies in the object's own temporary folder, which goes away with the object.
    return m_logFolder.filePath(QStringLiteral("commands.log"));
}

QStringList FtpServer::commands() const
{
    // Before the script has written anything there is no file, and the list is empty.
    QFile log(commandLog());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // Empty parts are skipped, so the closing newline adds no empty entry; "USER a\nPASS\n" gives
    // two commands.
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void FtpServer::clearCommands()
{
    // Opening with Truncate and closing at once empties the file, or creates it empty; a failure
    // to open is ignored.
    QFile log(commandLog());
    if (log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        log.close();
}

} // namespace zaltor::test
