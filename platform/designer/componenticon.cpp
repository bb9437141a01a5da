#include "componenticon.h"

#include "componentregistry.h"

#include <QPainter>

namespace {
bool s_captions = false;
}

ComponentIcon::ComponentIcon(QWidget *parent)
    : QWidget(parent)
{
    resize(Size, Size);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ComponentIcon::setComponentClass(const QString &className)
{
    m_componentClass = className;
    setToolTip(className);
    update();
}

void ComponentIcon::setCaptionsShown(bool shown)
{
    s_captions = shown;
}

bool ComponentIcon::captionsShown()
{
    return s_captions;
}

QSize ComponentIcon::sizeHint() const
{
    return {Size, Size};
}

void ComponentIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect box(0, 0, Size - 1, Size - 1);
    p.fillRect(box, palette().button());
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(box);
    const QIcon icon = ComponentRegistry::instance().icon(m_componentClass);
    if (!icon.isNull()) {
        icon.paint(&p, box.adjusted(4, 4, -4, -4));
    } else {
        // the class's initials stand in for a picture
        QString initials;
        for (const QChar c : m_componentClass)
            if (c.isUpper() && initials.size() < 3)
                initials.append(c);
        QFont f = font();
        f.setPointSizeF(f.pointSizeF() * 0.75);
        p.setFont(f);
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(box, Qt::AlignCenter, initials.isEmpty() ? m_componentClass.left(2) : initials);
    }
    if (s_captions && height() > Size) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(0, Size, width(), height() - Size), Qt::AlignHCenter | Qt::AlignTop, objectName());
    }
}
