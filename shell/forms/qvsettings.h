/*
 * Declares the settings component the program reads at run time and the field definitions it
 * carries. Each TqvFieldControl says how one data-set field is shown and edited, and
 * TqvFieldControls is the design collection that owns them. TqvDesignerSettings groups that
 * collection with the names of the flag and check columns, the grid switch and the report
 * designer's window, connection and database options. Everything is exposed as Qt properties, so
 * the design store reads and writes it by name. The constants at the end supply the defaults the
 * settings constructor starts from.
 */
#pragma once

#include "designcollection.h"

#include <QObject>
#include <QString>
#include <QStringList>

// One field definition of the settings: how grids and record views show and
// edit the data-set field named FieldName.
class TqvFieldControl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE setName)
    Q_PROPERTY(QString DefaultValue MEMBER m_defaultValue)
    Q_PROPERTY(bool IsTimeField MEMBER m_isTimeField)
    Q_PROPERTY(QString DisplayName MEMBER m_displayName)
    Q_PROPERTY(bool IsVisible MEMBER m_isVisible)
    Q_PROPERTY(QString FieldName MEMBER m_fieldName)
    Q_PROPERTY(QString EditMask MEMBER m_editMask)
    Q_PROPERTY(int MaxVal MEMBER m_maxVal)
    Q_PROPERTY(int MinVal MEMBER m_minVal)
    Q_PROPERTY(bool IsLocked MEMBER m_isLocked)
    Q_PROPERTY(QStringList Items READ Items WRITE setItems)

public:
    // Invokable so the meta-object system can create items by class; a new item starts visible,
    // unlocked, not a time field, with both range bounds 0.
    Q_INVOKABLE explicit TqvFieldControl(QObject *parent = nullptr);

    // The item's own caption (empty: the collection's default caption).
    QString Name() const { return m_name; }
    // This Name property reads and writes m_name, which is kept apart from the QObject's
    // objectName().
    void setName(const QString &name) { m_name = name; }

    QString DefaultValue() const { return m_defaultValue; }
    // The default value is kept as text; a field's type decides how it converts when a new row is
    // made.
    void setDefaultValue(const QString &value) { m_defaultValue = value; }
    bool IsTimeField() const { return m_isTimeField; }
    void setIsTimeField(bool value) { m_isTimeField = value; }
    QString DisplayName() const { return m_displayName; }
    void setDisplayName(const QString &value) { m_displayName = value; }
    bool IsVisible() const { return m_isVisible; }
    void setIsVisible(bool value) { m_isVisible = value; }
    QString FieldName() const { return m_fieldName; }
    void setFieldName(const QString &value) { m_fieldName = value; }
    QString EditMask() const { return m_editMask; }
    void setEditMask(const QString &value) { m_editMask = value; }
    // MinVal and MaxVal bound a spin editor; the setters store any value as given.
    int MaxVal() const { return m_maxVal; }
    void setMaxVal(int value) { m_maxVal = value; }
    int MinVal() const { return m_minVal; }
    void setMinVal(int value) { m_minVal = value; }
    bool IsLocked() const { return m_isLocked; }
    void setIsLocked(bool value) { m_isLocked = value; }
    // The choices of a combo-box editor; assigning copies them.
    QStringList Items() const { return m_items; }
    void setItems(const QStringList &items) { m_items = items; }

private:
    QString m_name;
    QString m_defaultValue;
    bool m_isTimeField = false;
    QString m_displayName;
    // Visible by default, so a definition only hides a field when it says so.
    bool m_isVisible = true;
    QString m_fieldName;
    QString m_editMask;
    int m_maxVal = 0;
    int m_minVal = 0;
    bool m_isLocked = false;
    QStringList m_items;
};

// The field definitions of the settings, owned by the settings component.
class TqvFieldControls : public DesignCollection
{
    Q_OBJECT
public:
    // Invokable so the meta-object system can construct a collection by class.
    Q_INVOKABLE explicit TqvFieldControls(QObject *parent = nullptr);

    // The item at a 0-based index (null outside the range).
    Q_INVOKABLE TqvFieldControl *Items(int index) const;
    // Appends an item made by createItem and returns it already typed.
    Q_INVOKABLE TqvFieldControl *add();

protected:
    // Called by the base collection to make each new item; items are parented to the collection,
    // which therefore owns and deletes them.
    QObject *createItem() override;
};

// The program's own settings, kept in the design store under "DefaultSettings".
class TqvDesignerSettings : public QObject
{
    Q_OBJECT
public:
    // The values are fixed explicitly because cDefDBTypes uses them as bit positions.
    enum TppDatabaseType {
        dtAdvantage = 0,
        dtInterBase = 1,
        dtMSAccess = 2,
        dtMSSQLServer = 3,
        dtSybaseASE = 4,
        dtSybaseASA = 5,
        dtOracle = 6,
        dtParadox = 7,
        dtDBISAM = 8,
        dtOther = 9,
    };
    // Registered so a property of this type is read and written by its enumerator names.
    Q_ENUM(TppDatabaseType)
    enum TppSQLType {
        sqBDELocal = 0,
        sqSQL1 = 1,
        sqSQL2 = 2,
    };
    Q_ENUM(TppSQLType)

private:
    // Declared in a private section, the properties are still registered by moc, so the design
    // store reaches them by name; Tag has no public accessor at all.
    Q_PROPERTY(int Tag MEMBER m_tag)
    Q_PROPERTY(QString CurrentCheckField MEMBER m_currentCheckField)
    Q_PROPERTY(QString SubSuperEventField MEMBER m_subSuperEventField)
    Q_PROPERTY(QString SubSuperParticipantField MEMBER m_subSuperParticipantField)
    Q_PROPERTY(QString RDesignerLocation MEMBER m_rDesignerLocation)
    Q_PROPERTY(bool UseCustomInfoPowerGrid MEMBER m_useCustomInfoPowerGrid)
    Q_PROPERTY(TqvFieldControls *FieldDefinitions READ FieldDefinitions WRITE setFieldDefinitions)
    Q_PROPERTY(QString RDesignerConnection MEMBER m_rDesignerConnection)
    Q_PROPERTY(QString ReportsConnection MEMBER m_reportsConnection)
    Q_PROPERTY(TppDatabaseType RDesignerDatabaseType MEMBER m_rDesignerDatabaseType)
    Q_PROPERTY(int RDesignerHeight MEMBER m_rDesignerHeight)
    Q_PROPERTY(int RDesignerWidth MEMBER m_rDesignerWidth)
    Q_PROPERTY(int RDesignerLeft MEMBER m_rDesignerLeft)
    Q_PROPERTY(int RDesignerTop MEMBER m_rDesignerTop)
    Q_PROPERTY(QString RDesignerTitle MEMBER m_rDesignerTitle)
    Q_PROPERTY(int RDesignerMaxGroupRecords MEMBER m_rDesignerMaxGroupRecords)
    Q_PROPERTY(bool RDesignerAllowEditSQL MEMBER m_rDesignerAllowEditSQL)
    Q_PROPERTY(TppSQLType RDesignerSQLType MEMBER m_rDesignerSQLType)
    Q_PROPERTY(bool RDesignerDataDictionary MEMBER m_rDesignerDataDictionary)

public:
    // Starts from the constants below: the dtMSAccess database type, the sqSQL2 SQL type, the
    // default title and group limit, the custom grid switched on, and an empty field collection
    // owned by this object.
    Q_INVOKABLE explicit TqvDesignerSettings(QObject *parent = nullptr);

    // The settings the program runs with: those of the settings window, else
    // one instance with the default values (never null).
    static TqvDesignerSettings *current();
    // The settings window's component (null: back to the default instance).
    static void setCurrent(TqvDesignerSettings *settings);
    // The class on the designer's palette page "Quorvia" (once per process).
    static void Register();

    // CurrentCheckField names the column that gets the current date and time each time a row is
    // saved.
    QString CurrentCheckField() const { return m_currentCheckField; }
    void setCurrentCheckField(const QString &value) { m_currentCheckField = value; }
    // SubSuperEventField and SubSuperParticipantField name the flag columns that saving sets from
    // what the query's SQL fixes them to.
    QString SubSuperEventField() const { return m_subSuperEventField; }
    void setSubSuperEventField(const QString &value) { m_subSuperEventField = value; }
    QString SubSuperParticipantField() const { return m_subSuperParticipantField; }
    void setSubSuperParticipantField(const QString &value) { m_subSuperParticipantField = value; }
    QString RDesignerLocation() const { return m_rDesignerLocation; }
    void setRDesignerLocation(const QString &value) { m_rDesignerLocation = value; }
    // When false, no window replaces its main panel with the customised grid, whatever the
    // window's own switch says.
    bool UseCustomInfoPowerGrid() const { return m_useCustomInfoPowerGrid; }
    void setUseCustomInfoPowerGrid(bool value) { m_useCustomInfoPowerGrid = value; }
    // The collection belongs to this object and lives as long as it does; callers must not delete
    // it.
    TqvFieldControls *FieldDefinitions() const { return m_fieldDefinitions; }
    // Copies the items of another collection.
    void setFieldDefinitions(TqvFieldControls *value);
    // The remaining options have no setters in code and change only through the property system.
    QString RDesignerConnection() const { return m_rDesignerConnection; }
    QString ReportsConnection() const { return m_reportsConnection; }
    TppDatabaseType RDesignerDatabaseType() const { return m_rDesignerDatabaseType; }
    int RDesignerHeight() const { return m_rDesignerHeight; }
    int RDesignerWidth() const { return m_rDesignerWidth; }
    int RDesignerLeft() const { return m_rDesignerLeft; }
    int RDesignerTop() const { return m_rDesignerTop; }
    QString RDesignerTitle() const { return m_rDesignerTitle; }
    int RDesignerMaxGroupRecords() const { return m_rDesignerMaxGroupRecords; }
    bool RDesignerAllowEditSQL() const { return m_rDesignerAllowEditSQL; }
    TppSQLType RDesignerSQLType() const { return m_rDesignerSQLType; }
    bool RDesignerDataDictionary() const { return m_rDesignerDataDictionary; }

private:
    int m_tag = 0;
    QString m_currentCheckField;
    QString m_subSuperEventField;
    QString m_subSuperParticipantField;
    QString m_rDesignerLocation;
    // Members without an initializer here get their value in the constructor's list.
    bool m_useCustomInfoPowerGrid;
    // Created in the constructor and never replaced, only refilled by setFieldDefinitions.
    TqvFieldControls *m_fieldDefinitions;
    QString m_rDesignerConnection;
    QString m_reportsConnection;
    TppDatabaseType m_rDesignerDatabaseType;
    int m_rDesignerHeight = 0;
    int m_rDesignerWidth = 0;
    int m_rDesignerLeft = 0;
    int m_rDesignerTop = 0;
    QString m_rDesignerTitle;
    int m_rDesignerMaxGroupRecords;
    bool m_rDesignerAllowEditSQL = false;
    TppSQLType m_rDesignerSQLType;
    bool m_rDesignerDataDictionary = false;
};

using TppDatabaseType = TqvDesignerSettings::TppDatabaseType;
using TppSQLType = TqvDesignerSettings::TppSQLType;

// The settings unit's constants.
inline constexpr int cDefDBType = TqvDesignerSettings::dtMSAccess;
// One bit per database type: dtMSAccess is 2 and dtMSSQLServer is 3, so the mask is 4 | 8 = 12.
inline constexpr int cDefDBTypes = (1 << TqvDesignerSettings::dtMSAccess) | (1 << TqvDesignerSettings::dtMSSQLServer);
inline constexpr int cDefSQLType = TqvDesignerSettings::sqSQL2;
inline constexpr const char *cDefTimeDisplayFormat = "t";
inline constexpr int cDefMaxGrpRcrds = 1500;
inline constexpr const char *cDefTitle = "Quorvia Designer";
inline constexpr const char *cDefaultConnection = "QuorviaADODatabase";
inline constexpr const char *cEditDefConnection = "QuorviaDatabase";
inline constexpr const char *cEditEUConnection = "ExplorerDatabase";
inline constexpr const char *cRegPath = "\\Software\\Quorvia";
inline constexpr const char *cRegBarManagerKey = "MDIBarManager";
inline constexpr const char *cRegCompDesKey = "ComponentDesigner";
inline constexpr quint32 cRegRootKey = 0x80000001u; // the current user's hive
inline constexpr const char *cRegPackageKey = "Packages";
inline constexpr const char *cAppVersion = "v3.00";
inline constexpr bool cDefUseCustomIPGrid = true;
inline constexpr const char *cRegMainStore = "MainForm";
inline constexpr const char *cRegSettingsStore = "DefaultSettings";
inline constexpr const char *cQuorviaHelp = "Quorvia.chm";
// The starting value of CurrentCheckField.
inline constexpr const char *cDefCurrentCheckField = "DateLastUpdated";
