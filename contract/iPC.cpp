/*
 * Gives each connection operation except Properties a body that does nothing and answers empty,
 * none or false, so a plug-in overrides only what its location offers. Properties stays pure, so
 * every connection must supply its own descriptor. The defaults are chosen so that the host's
 * fallbacks run: GetFileNow reuses GetFile, and false or empty answers send the host to its slower
 * paths.
 */
#include "contract/iPC.h"

namespace zaltor {

// The contract only fixes the operations; every plug-in gives them their bodies.

iPC::~iPC() = default;

QString iPC::InitialLocation() const { return QString(); }
QString iPC::Location() const { return QString(); }
QString iPC::LocationName() const { return QString(); }

qint32 iPC::Settings() const { return 0; }
// A connection that leaves this alone never counts as connected.
bool iPC::Connected() const { return false; }
cPluginInterface *iPC::PluginInterface() const { return nullptr; }
void iPC::setPluginInterface(cPluginInterface *) {}
void iPC::Init(cPluginInterface *, const QString &, const QString &) {}
bool iPC::Connect(qint32) { return false; }
void iPC::Disconnect() {}
cpFilesPtr iPC::GetFiles(const QString &) { return nullptr; }
cpFilePtr iPC::GetFile(const QString &) { return nullptr; }
// A location that overrides only GetFile still answers here, possibly from a listing it kept.
cpFilePtr iPC::GetFileNow(const QString &filePath) { return GetFile(filePath); }
// False makes the run look at each file by itself, so no listing is needed.
bool iPC::GetFilesNow(const QString &, cpFilesPtr &) { return false; }
cpFoldersPtr iPC::GetFolders(const QString &) { return nullptr; }
cpFolderPtr iPC::GetFolder(const QString &) { return nullptr; }
void iPC::ExactTimes(const QList<cpFile *> &) {}
bool iPC::DeleteFile(cpFile &, qint32) { return false; }
bool iPC::DeleteFolder(cpFolder &, qint32) { return false; }
// True with the record untouched means a real folder, so the host goes on to empty it.
bool iPC::RemoveIfLink(cpFolder &) { return true; }
cpFilePtr iPC::RenameFile(cpFile &, const QString &) { return nullptr; }
cpFolderPtr iPC::RenameFolder(cpFolder &, const QString &) { return nullptr; }
bool iPC::OpenFile(cFileStream &) { return false; }
bool iPC::WriteFile(cFileStream &, const char *) { return false; }
bool iPC::ReadFile(cFileStream &, char *) { return false; }
bool iPC::SeekFile(cFileStream &, qint64) { return false; }
bool iPC::CloseFile(cFileStream &) { return false; }
void iPC::ReadFileAhead(const QString &, qint64) {}
void iPC::EndFileReadAhead() {}
// Nothing is ever waiting, so a call with wait returns at once with an empty list.
QList<FinishedWrite> iPC::FinishedWrites(bool) { return {}; }
void iPC::ContinueWrites(bool) {}
cpFolderPtr iPC::CreateFolder(const QString &) { return nullptr; }
// Empty means reachable or unknown, so a default location is never treated as gone.
QString iPC::LocationGone() { return QString(); }
void iPC::ListingAnew() {}
void iPC::HoldPlaces(bool) {}
void iPC::ClearFolderCache(const QString &, bool) {}
// An empty chain makes the host compare paths instead.
QList<ElementIdentity> iPC::FolderIdentities(const QString &) { return {}; }
QList<QList<ElementIdentity>> iPC::MountIdentities(const QString &) { return {}; }
void iPC::BeginWalk() {}
void iPC::EndWalk() {}
void iPC::WalkKnown(const QString &, const QStringList &) {}
// False tells the host that ready will never be called, so it must not wait for it.
bool iPC::ReadFilesAhead(const QString &, std::function<void()>) { return false; }
void iPC::ForgetFilesAhead(const QString &) {}

// An invalid QVariant for any command or host word.
QVariant iPC::ExecuteCommand(const cCommand *, const QVariant &, const QVariant &, const QVariant &)
{
    return QVariant();
}

} // namespace zaltor
