#pragma once

#include "contract/cpFile.h"

#include <QList>

namespace zaltor {

class cFile;

// A time a location lists without its seconds (an FTP server's LIST) stands for any time of its
// minute: the compare holds such a file equal to the other side's where the sizes agree and that
// side's time lies in the minute. Before it decides, the location is asked for those files' exact
// times, all of a folder at once, and the files take what it gives; a file it gives none for stays
// held equal.
class MinuteTimes
{
public:
    // Asks for the files of one folder (pointers to nodes) that need it, and merges the answers.
    template <typename Files> static void settle(const Files &files)
    {
        MinuteTimes times;
        for (const auto &file : files)
            if (file->ListedToMinute())
                times.add(*file);
        times.ask();
    }

private:
    void add(cFile &file);
    void ask();

    struct Asked
    {
        cFile *file;
        cpFilePtr record;
    };
    // By side: source, target.
    QList<Asked> m_asked[2];
};

} // namespace zaltor
