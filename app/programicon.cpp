/*
 * Gives the program icon an icon engine that draws the SVG only when the icon is first painted or
 * asked for a pixmap or its sizes. Every request goes through Icon(), which draws the pixmaps once
 * and keeps them in the engine.
 */
#include "app/programicon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

// Each size gets its own transparent square pixmap with the whole SVG drawn to fill it. The
// painter is ended before the pixmap is added, because until then it is still painting on it.
QIcon SvgIcon(const QString& resource)
{
    QSvgRenderer renderer(resource);
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

class LazySvgIconEngine final : public QIconEngine
{
public:
    explicit LazySvgIconEngine(const QString& resource) : m_resource(resource) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    // Reports non-null even before anything is drawn, so the icon is used rather than treated as
    // empty.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("tarnpost-lazysvg"); }
    // The copy takes m_icon as it stands: already drawn if the original was drawn, otherwise drawn
    // again at the copy's own first use.
    QIconEngine* clone() const override { return new LazySvgIconEngine(*this); }

private:
    // m_icon is null until the first call; after that it holds the six pixmaps and is returned as
    // it is.
    const QIcon& Icon()
    {
        if (m_icon.isNull())
            m_icon = SvgIcon(m_resource);
        return m_icon;
    }

    QString m_resource;
    QIcon m_icon;
};

} // namespace

QIcon LazyProgramIcon(const QString& resource)
{
    return QIcon(new LazySvgIconEngine(resource));
}
