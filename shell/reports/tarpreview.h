#pragma once

#include "comerror.h"

#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

// Host of the report viewer control: creates it by its class id through the
// object broker and reaches its five properties by dispatch id.
class TARPreview : public QWidget
{
    Q_OBJECT

public:
    static QUuid classId();
    enum DispId : int {
        DispReportLoaded = 0x68030004,
        DispProvider = 0x68030003,
        DispConnectionString = 0x68030002,
        DispReportName = 0x68030001,
        DispReportCaption = 0x68030000,
    };

    explicit TARPreview(QWidget *parent = nullptr);
    ~TARPreview() override;

    // The hosted control, nullptr when it could not be created (see creationError()).
    QObject *control() const { return m_control; }
    const ComError &creationError() const { return m_creationError; }

    bool reportLoaded() const;
    void setReportLoaded(bool on);
    QString provider() const;
    void setProvider(const QString &value);
    QString connectionString() const;
    void setConnectionString(const QString &value);
    QString reportName() const;
    void setReportName(const QString &value);
    QString reportCaption() const;
    void setReportCaption(const QString &value);

private:
    QVariant get(int dispId) const;
    void put(int dispId, const QVariant &value);

    QPointer<QObject> m_control;
    ComError m_creationError;
};
