/*
 * Builds a modal about box on a grid. A 48-pixel icon from the style spans the first three rows of
 * column 0. Column 1 stacks the caller's caption (enlarged and bold), the version, the
 * script-language line and the notice. An OK button spans the bottom row.
 */
#include "tqvaboutdialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

TqvAboutDialog::TqvAboutDialog(const QString &mainCaption, const QString &version, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("qvAboutDialog"));
    setWindowTitle(QStringLiteral("About ") + mainCaption);

    auto *picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    m_product = new QLabel(mainCaption, this);
    m_product->setObjectName(QStringLiteral("lblProduct"));
    QFont big = m_product->font();
    // The product line takes 1.6 times the inherited point size, for example 9 pt becomes 14.4 pt.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    m_product->setFont(big);
    m_version = new QLabel(version, this);
    m_version->setObjectName(QStringLiteral("lblVersion"));
    auto *language = new QLabel(QStringLiteral("Designed forms are scripted in VBScript"), this);
    language->setObjectName(QStringLiteral("lblScriptLanguage"));
    auto *notice = new QLabel(
        QStringLiteral("Training management: participants, events, registrations and reports.\n"
                       "Built with Qt %1.")
            .arg(QString::fromLatin1(qVersion())),
        this);
    notice->setObjectName(QStringLiteral("lblNotice"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QGridLayout(this);
    layout->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(m_product, 0, 1);
    layout->addWidget(m_version, 1, 1);
    layout->addWidget(language, 2, 1);
    layout->addWidget(notice, 3, 1);
    layout->addWidget(buttons, 4, 0, 1, 2);
}
