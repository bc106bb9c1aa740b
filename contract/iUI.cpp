#include "contract/iUI.h"

namespace zaltor {

iUI::~iUI() = default;

void iUI::LogMessage(const QString &, qint32, const QString &) {}

qint32 iUI::MessageBox(const QString &, qint32, const QString &, const QString &, bool *, const QIcon &,
                       const QString &)
{
    return 0;
}

QIcon iUI::AboutImage()
{
    return QIcon();
}

QString iUI::BrowseForFolder(const QString &, const QString &, qint32, bool, bool, QWidget *)
{
    return QString();
}

QString iUI::Localize(const QString &, const QVariantList &)
{
    return QString();
}

} // namespace zaltor
