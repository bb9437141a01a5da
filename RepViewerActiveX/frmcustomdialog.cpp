/*
 * Builds a dialog with a wrapping text box and OK and Cancel buttons, placed by twip coordinates
 * converted to pixels at the screen's logical DPI. On each resize, the text box grows by the
 * change in size. The buttons shift down by the whole height change and right by half the width
 * change.
 */
#include "frmcustomdialog.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>

namespace {

int px(int twips, int dpi)
{
    // There are 1440 twips to the inch: at 96 dpi, 120 twips become 8 pixels and 6030 become 402.
    return qRound(twips * dpi / 1440.0);
}

} // namespace

frmCustomDialog::frmCustomDialog(QWidget *parent)
    : QDialog(parent),
      txtCustom(new QPlainTextEdit(this)),
      cmdOK(new QPushButton(QStringLiteral("OK"), this)),
      cmdCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("frmCustomDialog"));
    setWindowTitle(QStringLiteral("Quorvia"));
    txtCustom->setObjectName(QStringLiteral("txtCustom"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    txtCustom->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtCustom->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    const int x = logicalDpiX();
    const int y = logicalDpiY();
    txtCustom->setGeometry(px(120, x), px(120, y), px(5772, x), px(2412, y));
    cmdOK->setGeometry(px(1680, x), px(2720, y), px(1215, x), px(375, y));
    cmdCancel->setGeometry(px(3120, x), px(2720, y), px(1215, x), px(375, y));
    // The designed size is the least; a larger dialog gives the text the room.
    resize(px(6030, x), px(3195, y));
    setMinimumSize(size());
    // The baseline starts at the designed size, so a resize event that reports that same size
    // moves nothing.
    m_laidOutFor = size();

    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, txtCustom);
    cmdOK->setDefault(true);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmCustomDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The text grows with the dialog; the buttons keep their distance from
    // the bottom and from the middle.
    const QSize change = size() - m_laidOutFor;
    // The baseline is updated on every event, so each change is applied once and the changes add
    // up.
    m_laidOutFor = size();
    txtCustom->resize(txtCustom->size() + change);
    // Half the width change keeps the pair centred as the dialog widens.
    for (QPushButton *button : {cmdOK, cmdCancel})
        button->move(button->x() + change.width() / 2, button->y() + change.height());
}
