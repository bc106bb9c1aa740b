#include "engine/model/MinuteTimes.h"

#include "engine/model/cFile.h"

namespace zaltor {

void MinuteTimes::add(cFile &file)
{
    // Another size, or a time the compare tells apart already, costs no question; neither does a
    // file no run touches.
    if (file.Exists() != 3 || file.SourceSize != file.TargetSize || file.Ignored() || file.CaseTwin() ||
        file.CompareTimes() != 0)
        return;
    for (const qint32 side : {1, 2})
        if (file.ListedToMinute() & side)
            m_asked[side - 1].append({&file, file.PluginFile(side)});
}

void MinuteTimes::ask()
{
    for (const qint32 side : {1, 2}) {
        const QList<Asked> &asked = m_asked[side - 1];
        if (asked.isEmpty())
            continue;
        const iPCPtr plugin = asked.first().file->Plugin(side);
        if (!plugin || !plugin->Connected())
            continue;
        QList<cpFile *> records;
        records.reserve(asked.size());
        for (const Asked &each : asked)
            records.append(each.record.get());
        plugin->ExactTimes(records);
        for (const Asked &each : asked)
            if (!each.record->TimeToMinute)
                each.file->MergeFile(*each.record, side, true);
    }
}

} // namespace zaltor
