#include "engine/operations/cProject.h"

#include <QFileInfo>

namespace zaltor {

cProject::cProject() : INI(std::make_shared<IniFile>())
{
    INI->UseUnicode = true;
}

cProject::~cProject() = default;

void cProject::Dispose()
{
    Jobs.clear();
}

QString cProject::DisplayName() const
{
    if (INI->File.isEmpty())
        return QStringLiteral(">new project<");
    return QFileInfo(INI->File).completeBaseName();
}

} // namespace zaltor
