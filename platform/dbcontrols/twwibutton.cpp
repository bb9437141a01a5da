/*
 * A flat tool button that shows its glyph, with any caption beside it.
 */
#include "twwibutton.h"

TwwIButton::TwwIButton(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void TwwIButton::setGlyph(const QIcon &glyph)
{
    setIcon(glyph);
}
