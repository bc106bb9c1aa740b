#pragma once

#include "engine/operations/Outcome.h"

#include <QString>

namespace zaltor {

class cInterface;
class cpFile;
class iPC;

// A look at a location's file just before a run overwrites, deletes or moves it: a file that is no
// longer what the listing the run goes by recorded (another size, a time the compare would not
// take for the same, gone or come) was changed by someone since, and is left as it is, logged
// and counted left out, as a source that changes while it is copied is.
class ListingCheck
{
public:
    // Looks at the file of the record listed (its path, and its listed state) through plugin: done
    // where it is as listed; failure is the location's reason where the look failed.
    static Outcome look(cInterface &engine, iPC &plugin, const cpFile &listed, QString &failure);
    // The same with the file as the location told of it now (FolderLook).
    static Outcome compare(cInterface &engine, iPC &plugin, const cpFile &listed, const cpFile &now);
    // Where the location gave no answer: what its last error says.
    static Outcome unanswered(iPC &plugin, QString &failure);
};

} // namespace zaltor
