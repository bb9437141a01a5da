#pragma once

#include <QObject>
#include <QString>

// A small training database for the record view and the customised grid:
// Booking (a key, a short code, seats, a fee, a Boolean "Paid", a time of
// day "Starts", a note), and the participants, events and registrations
// that a registration window's row is about.
class RecordViewFixture
{
public:
    static bool create(const QString &file, QString *error);
    static QString connectionString(const QString &file);
};

// What the record view reads of a registration window's control.
class RegTreeFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int RegType MEMBER RegType)
    Q_PROPERTY(QString FindSubEventSQL MEMBER FindSubEventSQL)
    Q_PROPERTY(QString FindParticipantSQL MEMBER FindParticipantSQL)
    Q_PROPERTY(QString EventTitleField MEMBER EventTitleField)
    Q_PROPERTY(QString ParticipantFirstNameField MEMBER ParticipantFirstNameField)
    Q_PROPERTY(QString ParticipantSurnameField MEMBER ParticipantSurnameField)

public:
    explicit RegTreeFixture(QObject *parent = nullptr);

    int RegType = 0;
    QString FindSubEventSQL;
    QString FindParticipantSQL;
    QString EventTitleField = QStringLiteral("Title");
    QString ParticipantFirstNameField = QStringLiteral("GivenName");
    QString ParticipantSurnameField = QStringLiteral("FamilyName");
};
