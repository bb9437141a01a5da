#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPixmap>

// A list of pictures of one size that controls take their glyphs from by index.
class TImageList : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Width READ width)
    Q_PROPERTY(int Height READ height)
    Q_PROPERTY(int Count READ count STORED false)

public:
    explicit TImageList(QObject *parent = nullptr, int width = 16, int height = 16)
        : QObject(parent), m_width(width), m_height(height)
    {
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    int count() const { return int(m_pictures.size()); }
    // Adds a picture scaled to the list's size; returns its index.
    int add(const QPixmap &picture)
    {
        m_pictures.append(picture.size() == QSize(m_width, m_height)
                              ? picture
                              : picture.scaled(m_width, m_height, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return count() - 1;
    }
    QPixmap picture(int index) const { return m_pictures.value(index); }
    QIcon icon(int index) const { return index >= 0 && index < count() ? QIcon(m_pictures.at(index)) : QIcon(); }

private:
    int m_width;
    int m_height;
    QList<QPixmap> m_pictures;
};
