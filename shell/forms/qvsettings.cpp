/*
 * Implements the settings component and its collection of field definitions. The collection makes
 * each item as a TqvFieldControl child of itself and hands items out by index through downcasts.
 * One process-wide guarded pointer records which settings object is in force. When that pointer is
 * unset, or its object has been deleted, a function-local instance with the default values is
 * returned instead, so callers never get null.
 */
#include "qvsettings.h"

#include "componentregistry.h"

#include <QPointer>

TqvFieldControl::TqvFieldControl(QObject *parent)
    : QObject(parent)
{
}

TqvFieldControls::TqvFieldControls(QObject *parent)
    : DesignCollection(parent)
{
}

TqvFieldControl *TqvFieldControls::Items(int index) const
{
    return static_cast<TqvFieldControl *>(itemAt(index));
}

TqvFieldControl *TqvFieldControls::add()
{
    return static_cast<TqvFieldControl *>(addItem());
}

QObject *TqvFieldControls::createItem()
{
    return new TqvFieldControl(this);
}

TqvDesignerSettings::TqvDesignerSettings(QObject *parent)
    : QObject(parent)
    , m_currentCheckField(QString::fromLatin1(cDefCurrentCheckField))
    , m_subSuperEventField(QStringLiteral("SubEventYN"))
    , m_subSuperParticipantField(QStringLiteral("SuperParticipant"))
    , m_useCustomInfoPowerGrid(cDefUseCustomIPGrid)
    , m_fieldDefinitions(new TqvFieldControls(this))
    , m_rDesignerDatabaseType(TppDatabaseType(cDefDBType))
    , m_rDesignerTitle(QString::fromLatin1(cDefTitle))
    , m_rDesignerMaxGroupRecords(cDefMaxGrpRcrds)
    , m_rDesignerSQLType(TppSQLType(cDefSQLType))
{
}

void TqvDesignerSettings::setFieldDefinitions(TqvFieldControls *value)
{
    // The items are copied into the collection this object already owns, so the pointer
    // FieldDefinitions returns never changes; a null argument empties the collection.
    if (value)
        m_fieldDefinitions->assign(*value);
    else
        m_fieldDefinitions->clear();
}

namespace {
QPointer<TqvDesignerSettings> &currentSettings()
{
    static QPointer<TqvDesignerSettings> settings;
    return settings;
}
} // namespace

TqvDesignerSettings *TqvDesignerSettings::current()
{
    if (TqvDesignerSettings *settings = currentSettings())
        return settings;
    // Built on first use only, and shared by every caller while no settings window's component is
    // set.
    static TqvDesignerSettings defaults;
    return &defaults;
}

void TqvDesignerSettings::setCurrent(TqvDesignerSettings *settings)
{
    currentSettings() = settings;
}

void TqvDesignerSettings::Register()
{
    ComponentRegistry::instance().registerComponent<TqvDesignerSettings>(QStringLiteral("Quorvia"),
                                                                         ComponentRegistry::Kind::NonVisual);
}
