#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QTemporaryDir>
#include <memory>

class MessageRecorder;
class QWidget;
class ScriptEngine;
class TADOQuery;
class TDataSource;
class TqvDesignerSettings;
class TqvMainForm;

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

// The main window over a new fixture database on its shared connection,
// with messages recorded and logins answered.
class RecordViewSession
{
public:
    RecordViewSession();
    ~RecordViewSession();
    bool start(QString *error);
    void stop();
    TqvMainForm *mainForm() const { return m_main.get(); }
    MessageRecorder &messages() const { return *m_messages; }
    // An open query "FQuery" on the shared connection, the data source's data set.
    TADOQuery *query(QObject *owner, TDataSource *source, const QString &sql) const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<TqvMainForm> m_main;
};

// What the record view reads of a registration window's control.
class RegTreeFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Kind RegType MEMBER RegType)
    Q_PROPERTY(QString FindSubEventSQL MEMBER FindSubEventSQL)
    Q_PROPERTY(QString FindParticipantSQL MEMBER FindParticipantSQL)
    Q_PROPERTY(QString EventTitleField MEMBER EventTitleField)
    Q_PROPERTY(QString ParticipantFirstNameField MEMBER ParticipantFirstNameField)
    Q_PROPERTY(QString ParticipantSurnameField MEMBER ParticipantSurnameField)

public:
    // The registration types, an enumeration as the control's own.
    enum Kind { ParticipantSubEvent, ParticipantSuperEvent, SubEventSuperEvent };
    Q_ENUM(Kind)

    explicit RegTreeFixture(QObject *parent = nullptr);

    Kind RegType = ParticipantSubEvent;
    QString FindSubEventSQL;
    QString FindParticipantSQL;
    QString EventTitleField = QStringLiteral("Title");
    QString ParticipantFirstNameField = QStringLiteral("GivenName");
    QString ParticipantSurnameField = QStringLiteral("FamilyName");
};

// A designed form's script that handles the after-insert event of its query
// (named FQuery in the script), counting the inserts: the data set's own
// after-insert handler as a design has it.
class InsertCountingScript : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Count MEMBER Count)

public:
    explicit InsertCountingScript(TADOQuery *query);
    ~InsertCountingScript() override;
    bool loaded() const;

    int Count = 0;

private:
    std::unique_ptr<ScriptEngine> m_engine;
};

// A field definition of the settings, as a test case gives it.
struct DefSpec
{
    QString fieldName;
    QString displayName;
    bool isVisible = true;
    bool isLocked = false;
    int minVal = 0;
    int maxVal = 0;
    QStringList items;
    QString editMask;
    QString defaultValue;
    bool isTimeField = false;

    DefSpec &caption(const QString &text) { displayName = text; return *this; }
    DefSpec &hidden() { isVisible = false; return *this; }
    DefSpec &locked() { isLocked = true; return *this; }
    DefSpec &range(int low, int high) { minVal = low; maxVal = high; return *this; }
    DefSpec &choices(const QStringList &list) { items = list; return *this; }
    DefSpec &mask(const QString &text) { editMask = text; return *this; }
    DefSpec &byDefault(const QString &text) { defaultValue = text; return *this; }
    DefSpec &time() { isTimeField = true; return *this; }
};
// A definition for the field name, changed by the calls that follow.
inline DefSpec def(const QString &fieldName)
{
    DefSpec spec;
    spec.fieldName = fieldName;
    return spec;
}
using DefSpecs = QList<DefSpec>;
Q_DECLARE_METATYPE(DefSpecs)

// Replaces the settings' field definitions by these.
void defineFields(TqvDesignerSettings &settings, const DefSpecs &specs);
