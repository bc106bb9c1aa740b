/*
 * Builds the icons for view rows. MakeViewPictures loads every file of a resource folder, in name
 * order, into an ImageList. ViewPictures copies that list's icons by position, and icon() joins a
 * picture, an optional overlay and dimming into a QIcon drawn by OverlayEngine, caching each
 * combination.
 */
#include "app/views/ViewPictures.h"

#include "app/controls/ImageList.h"

#include <QDir>
#include <QIconEngine>
#include <QPainter>

// The pictures live in the program's static library: a program links them only when asked to.
static void initViewPictures()
{
    // Registers the compiled resource so the ":/views/..." paths resolve; MakeViewPictures calls
    // this before listing the folder.
    Q_INIT_RESOURCE(ZaltorViews);
}

namespace zaltor {

namespace {

// Paints the picture, then the overlay over it, each scaled to the whole square.
class OverlayEngine : public QIconEngine
{
public:
    OverlayEngine(const QIcon &picture, const QIcon &overlay, bool dimmed)
        : m_picture(picture)
        , m_overlay(overlay)
        , m_dimmed(dimmed)
    {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->save();
        if (m_dimmed)
            painter->setOpacity(painter->opacity() * 0.45);
        m_picture.paint(painter, rect, Qt::AlignCenter, mode, state);
        if (!m_overlay.isNull())
            m_overlay.paint(painter, rect, Qt::AlignCenter, mode, state);
        painter->restore();
    }

    // Paints onto a transparent pixmap through paint, giving the same composition at whatever size
    // is requested.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    QIconEngine *clone() const override { return new OverlayEngine(*this); }

private:
    QIcon m_picture;
    QIcon m_overlay;
    bool m_dimmed;
};

} // namespace

ViewPictures::ViewPictures(const ImageList &pictures)
{
    // ImageList positions start at 1; the icons are copied so this object doesn't depend on the
    // list afterwards.
    for (qsizetype position = 1; position <= pictures.Count(); ++position)
        m_pictures.append(pictures.IconAt(position));
}

QIcon ViewPictures::icon(int image, int overlay, bool dimmed) const
{
    // Packs the arguments into one cache key, e.g. image 3, overlay 2, dimmed: (3<<9)|(2<<1)|1 =
    // 1536+4+1 = 1541.
    const int key = (image << 9) | (overlay << 1) | int(dimmed);
    if (const auto found = m_made.constFind(key); found != m_made.cend())
        return *found;
    // value() returns a null icon for an out-of-range index, e.g. image 0 reads index -1.
    const QIcon picture = m_pictures.value(image - 1);
    QIcon made;
    if (!picture.isNull())
        made = QIcon(new OverlayEngine(picture, overlay > 0 ? m_pictures.value(overlay - 1) : QIcon(), dimmed));
    // Null results are cached too, so an unknown image is looked up only once.
    m_made.insert(key, made);
    return made;
}

std::shared_ptr<ImageList> ViewPictures::MakeViewPictures()
{
    initViewPictures();
    const QString folder = QStringLiteral(":/views/pictures/views");
    auto pictures = std::make_shared<ImageList>(16);
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name))
        pictures->Add(QIcon(folder + u'/' + name));
    return pictures;
}

} // namespace zaltor
