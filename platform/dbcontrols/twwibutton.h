#pragma once

#include <QIcon>
#include <QToolButton>

// The control pack's image button: a flat button showing a glyph and,
// when it has one, a caption beside it. Designs hold it inside other
// controls of the pack.
class TwwIButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(QIcon Glyph READ icon WRITE setGlyph)
    Q_PROPERTY(bool Flat READ autoRaise WRITE setAutoRaise)

public:
    explicit TwwIButton(QWidget *parent = nullptr);

    // The glyph, and the caption beside it when both are set.
    void setGlyph(const QIcon &glyph);
};
