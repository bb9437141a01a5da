#pragma once

#include <QLabel>

// A tree heading. Given less width than its text needs, it shows the text
// shortened with an ellipsis and offers the whole text as its tool tip; its
// text() stays whole for the menus built from it.
class HeadingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit HeadingLabel(const QString &text, QWidget *parent = nullptr);

    // The text does not fit the label's width.
    bool isShortened() const;
    // The tip follows the text and the width; a resize updates it, a new
    // text needs this call.
    void updateTip();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};
