/*
 * Draws the designer's icon for a non-visual component and supplies class pictures and short class
 * names to the rest of the designer. The icon looks its class up in ComponentRegistry. A
 * registered icon is painted inset in a framed, button-coloured box; otherwise the class's
 * initials are drawn there in a smaller font. classIcon produces the same picture as a pixmap from
 * a class name alone. One process-wide flag, shared by every icon, decides whether tooltips
 * include the component's name.
 */
#include "componenticon.h"

#include "componentregistry.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QPainter>

namespace {
// Shared by all ComponentIcon instances; read only when a tooltip is first built.
bool s_captions = false;
}

ComponentIcon::ComponentIcon(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(Size, Size);
}

void ComponentIcon::setComponentClass(const QString &className)
{
    m_componentClass = className;
    update();
}

const QMetaObject *ComponentIcon::componentMetaObject() const
{
    const auto *c = ComponentRegistry::instance().find(m_componentClass);
    return c ? c->metaObject : nullptr;
}

void ComponentIcon::setCaptionsShown(bool shown)
{
    s_captions = shown;
}

bool ComponentIcon::captionsShown()
{
    return s_captions;
}

bool ComponentIcon::event(QEvent *e)
{
    // the caption setting shows the component's name and class as its tip
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty())
        setToolTip(s_captions ? objectName() + QStringLiteral(": ") + m_componentClass : m_componentClass);
    return QWidget::event(e);
}

QSize ComponentIcon::sizeHint() const
{
    return {Size, Size};
}

namespace {
// The class's initials ("TADOQuery": "ADO", "TwwDBGrid": "DBG").
QString initialsOf(const QString &className)
{
    // without the type and pack prefix: "TwwDBGrid": "DBGrid"
    QString name = className;
    // Skips "T" and the lowercase run after it, so "TwwDBGrid" loses "Tww". When only lowercase
    // letters follow, as in "Tabc", the name stays whole.
    if (name.size() > 1 && name.at(0) == QLatin1Char('T')) {
        qsizetype i = 1;
        while (i < name.size() && name.at(i).isLower())
            ++i;
        if (i < name.size())
            name.remove(0, i);
    }
    QString initials;
    for (const QChar c : std::as_const(name))
        if (c.isUpper() && initials.size() < 3)
            initials.append(c);
    // A name with no capitals falls back to its first two characters.
    return initials.isEmpty() ? name.left(2) : initials;
}

void paintInitials(QPainter *p, const QRect &box, const QString &className, const QFont &font, const QColor &color)
{
    QFont f = font;
    // Three quarters of the given font's point size.
    f.setPointSizeF(f.pointSizeF() * 0.75);
    p->setFont(f);
    p->setPen(color);
    p->drawText(box, Qt::AlignCenter, initialsOf(className));
}
} // namespace

QString ComponentIcon::shortName(const QString &className)
{
    // "TwwDBGrid": "wwDBGrid", "TDataSource": "DataSource"
    if (className.size() > 1 && className.at(0) == QLatin1Char('T') && className.at(1).isLetter())
        return className.mid(1);
    return className;
}

QIcon ComponentIcon::classIcon(const QString &className)
{
    const QIcon registered = ComponentRegistry::instance().icon(className);
    if (!registered.isNull())
        return registered;
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // Size - 1 keeps the one-pixel frame's right and bottom edges inside the 28-pixel pixmap.
    const QRect box(0, 0, Size - 1, Size - 1);
    const QPalette palette = QApplication::palette();
    p.fillRect(box, palette.button());
    p.setPen(palette.color(QPalette::Mid));
    p.drawRect(box);
    paintInitials(&p, box, className, QApplication::font(), palette.color(QPalette::ButtonText));
    p.end();
    return QIcon(pixmap);
}

void ComponentIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect box(0, 0, Size - 1, Size - 1);
    p.fillRect(box, palette().button());
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(box);
    const QIcon icon = ComponentRegistry::instance().icon(m_componentClass);
    if (!icon.isNull())
        icon.paint(&p, box.adjusted(4, 4, -4, -4));
    else
        paintInitials(&p, box, m_componentClass, font(), palette().color(QPalette::ButtonText));
}
