#pragma once

#include <QDialog>

class QLabel;

// About box: product name and version, the script language of designed forms
// and a short notice.
class TqvAboutDialog : public QDialog
{
    Q_OBJECT

public:
    TqvAboutDialog(const QString &mainCaption, const QString &version, QWidget *parent = nullptr);

    QLabel *productLabel() const { return m_product; }
    QLabel *versionLabel() const { return m_version; }

private:
    QLabel *m_product = nullptr;
    QLabel *m_version = nullptr;
};
