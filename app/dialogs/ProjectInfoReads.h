#pragma once

#include "contract/Dictionary.h"
#include "engine/operations/cProjectInfo.h"

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>

#include <memory>

namespace zaltor {

class cInterface;

// The start dialog's project summaries, each read once, apart from the window's thread (a project
// of many jobs is a hundred megabytes), and kept while the dialog lives. The read touches nothing
// of the window's thread: the summary is put into words only once it is here. Reads not finished
// when they are abandoned (the dialog goes, or a project is opened) stop at their next block;
// what they would have given is dropped.
class ProjectInfoReads : public QObject
{
    Q_OBJECT

public:
    explicit ProjectInfoReads(QObject *parent = nullptr);
    ~ProjectInfoReads() override;

    // The project's summary when it is here; otherwise none, and its read starts unless it runs.
    cProjectInfo *info(const QString &path, cInterface *front);
    // Stops the reads under way; they give nothing.
    void abandon();
    // Where the reads run, also those abandoned until they stop: threads of their own, as Qt's
    // painting waits for work it hands to Qt's shared pool, which a read of many seconds would
    // hold on a machine of one core; and outliving the dialog, whose end need not wait for a read
    // to stop and drop what it read.
    static QThreadPool &threads();

signals:
    // The summary of the project at path is here.
    void arrived(const QString &path);

private:
    using Watcher = QFutureWatcher<std::shared_ptr<const cProjectInfo::Summary>>;

    Dictionary<std::shared_ptr<cProjectInfo>> m_read{};
    Dictionary<Watcher *> m_running{};
};

} // namespace zaltor
