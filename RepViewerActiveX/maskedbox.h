#pragma once

#include <QLineEdit>

// A masked edit box without an input mask: any text can be typed. The
// display format and the prompt character are kept as settings of the box;
// its text is what was put or typed.
class MaskEdBox : public QLineEdit
{
    Q_OBJECT
    Q_CLASSINFO("DispId:Text", "22")
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(QString Format READ format WRITE setFormat)
    Q_PROPERTY(QString PromptChar READ promptChar WRITE setPromptChar)

public:
    explicit MaskEdBox(QWidget *parent = nullptr) : QLineEdit(parent) {}

    QString format() const { return m_format; }
    void setFormat(const QString &format) { m_format = format; }
    QString promptChar() const { return m_promptChar; }
    void setPromptChar(const QString &prompt) { m_promptChar = prompt.left(1); }

private:
    QString m_format;
    QString m_promptChar = QStringLiteral("_");
};
