#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

// The international settings of the control pack: the date and time forms
// in which the data-aware controls show date, date-time and time fields
// that have no display format of their own. Settings take effect while the
// component is Connected; empty forms keep the locale's short formats.
class TwwIntl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ShortDateFormat READ shortDateFormat WRITE setShortDateFormat)
    Q_PROPERTY(QString ShortTimeFormat READ shortTimeFormat WRITE setShortTimeFormat)
    Q_PROPERTY(bool Connected READ connected WRITE setConnected)

public:
    explicit TwwIntl(QObject *parent = nullptr);
    ~TwwIntl() override;

    QString shortDateFormat() const { return m_dateFormat; }
    void setShortDateFormat(const QString &format) { m_dateFormat = format; }
    QString shortTimeFormat() const { return m_timeFormat; }
    void setShortTimeFormat(const QString &format) { m_timeFormat = format; }
    bool connected() const;
    // Only one component is in force at a time: the last one connected.
    void setConnected(bool on);

    // The component in force (nullptr when none).
    static TwwIntl *active();

private:
    QString m_dateFormat;
    QString m_timeFormat;
};
