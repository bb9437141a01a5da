// The settings component: its values when nothing is stored, its field
// definitions, and the settings window that edits and keeps them.
#include "qvsettings.h"

#include <QMetaProperty>
#include <QTest>

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void defaults_data();
    void defaults();
    void propertyOrder();
    void newFieldDefinition_data();
    void newFieldDefinition();
    void fieldDefinitionItemsAreCopied();
    void currentIsNeverNull();
};

// One row per published property of TqvDesignerSettings, with the value it holds on a newly built
// object; rows for enumerations give a plain int, because defaults() turns an enumeration read
// into int before comparing.
void TestSettings::defaults_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("CurrentCheckField") << QByteArray("CurrentCheckField") << QVariant(u"DateLastUpdated"_qs);
    QTest::newRow("SubSuperEventField") << QByteArray("SubSuperEventField") << QVariant(u"SubEventYN"_qs);
    QTest::newRow("SubSuperParticipantField") << QByteArray("SubSuperParticipantField")
                                              << QVariant(u"SuperParticipant"_qs);
    QTest::newRow("RDesignerLocation") << QByteArray("RDesignerLocation") << QVariant(QString());
    QTest::newRow("UseCustomInfoPowerGrid") << QByteArray("UseCustomInfoPowerGrid") << QVariant(true);
    QTest::newRow("RDesignerConnection") << QByteArray("RDesignerConnection") << QVariant(QString());
    QTest::newRow("ReportsConnection") << QByteArray("ReportsConnection") << QVariant(QString());
    // The enumerations are given by number: the settings window test shows this 2 by its name,
    // dtMSAccess, and propertyOrder() checks that sqSQL2 is 2.
    QTest::newRow("RDesignerDatabaseType") << QByteArray("RDesignerDatabaseType") << QVariant(2);
    QTest::newRow("RDesignerHeight") << QByteArray("RDesignerHeight") << QVariant(0);
    QTest::newRow("RDesignerWidth") << QByteArray("RDesignerWidth") << QVariant(0);
    QTest::newRow("RDesignerLeft") << QByteArray("RDesignerLeft") << QVariant(0);
    QTest::newRow("RDesignerTop") << QByteArray("RDesignerTop") << QVariant(0);
    QTest::newRow("RDesignerTitle") << QByteArray("RDesignerTitle") << QVariant(u"Quorvia Designer"_qs);
    QTest::newRow("RDesignerMaxGroupRecords") << QByteArray("RDesignerMaxGroupRecords") << QVariant(1500);
    QTest::newRow("RDesignerAllowEditSQL") << QByteArray("RDesignerAllowEditSQL") << QVariant(false);
    QTest::newRow("RDesignerSQLType") << QByteArray("RDesignerSQLType") << QVariant(2);
    QTest::newRow("RDesignerDataDictionary") << QByteArray("RDesignerDataDictionary") << QVariant(false);
}

// Looks the property up by name through the meta-object, so the row table alone drives the test; a
// misspelt row name gives index -1, and property(-1) is invalid, so the row fails at the isValid
// check instead of comparing a null read.
void TestSettings::defaults()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    TqvDesignerSettings settings;
    const QMetaProperty mp = settings.metaObject()->property(settings.metaObject()->indexOfProperty(property));
    QVERIFY(mp.isValid());
    QVERIFY(mp.isWritable());
    QVariant actual = mp.read(&settings);
    // An enumeration reads back as its own type, which would not equal the int in the table;
    // converted, RDesignerSQLType compares as 2 against 2.
    if (mp.isEnumType())
        actual = actual.toInt();
    QCOMPARE(actual, value);
    // Checked in every row: a newly built object starts with an empty field definition collection.
    QCOMPARE(settings.FieldDefinitions()->count(), 0);
}

// Pins the exact order of the published properties, not just their presence, for the settings, for
// a field definition and for the two enumerations.
void TestSettings::propertyOrder()
{
    const QStringList expected{
        u"objectName"_qs, u"Tag"_qs, u"CurrentCheckField"_qs, u"SubSuperEventField"_qs,
        u"SubSuperParticipantField"_qs, u"RDesignerLocation"_qs, u"UseCustomInfoPowerGrid"_qs,
        u"FieldDefinitions"_qs, u"RDesignerConnection"_qs, u"ReportsConnection"_qs, u"RDesignerDatabaseType"_qs,
        u"RDesignerHeight"_qs, u"RDesignerWidth"_qs, u"RDesignerLeft"_qs, u"RDesignerTop"_qs, u"RDesignerTitle"_qs,
        u"RDesignerMaxGroupRecords"_qs, u"RDesignerAllowEditSQL"_qs, u"RDesignerSQLType"_qs,
        u"RDesignerDataDictionary"_qs};
    QStringList names;
    const QMetaObject &mo = TqvDesignerSettings::staticMetaObject;
    // Counting from 0 takes in QObject's own objectName, which is why it leads the expected list.
    for (int i = 0; i < mo.propertyCount(); ++i)
        names << QString::fromLatin1(mo.property(i).name());
    QCOMPARE(names, expected);

    const QStringList items{u"objectName"_qs, u"Name"_qs, u"DefaultValue"_qs, u"IsTimeField"_qs,
                            u"DisplayName"_qs, u"IsVisible"_qs, u"FieldName"_qs, u"EditMask"_qs,
                            u"MaxVal"_qs, u"MinVal"_qs, u"IsLocked"_qs, u"Items"_qs};
    names.clear();
    for (int i = 0; i < TqvFieldControl::staticMetaObject.propertyCount(); ++i)
        names << QString::fromLatin1(TqvFieldControl::staticMetaObject.property(i).name());
    QCOMPARE(names, items);

    // The database type enumeration has exactly 10 keys, with dtOther valued 9.
    const QMetaEnum db = QMetaEnum::fromType<TppDatabaseType>();
    QCOMPARE(db.keyCount(), 10);
    QCOMPARE(db.keyToValue("dtOther"), 9);
    QCOMPARE(QMetaEnum::fromType<TppSQLType>().keyToValue("sqSQL2"), 2);
}

// The value each property of a field definition holds straight after add(); Items starts as an
// empty string list.
void TestSettings::newFieldDefinition_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("Name") << QByteArray("Name") << QVariant(QString());
    QTest::newRow("DefaultValue") << QByteArray("DefaultValue") << QVariant(QString());
    QTest::newRow("IsTimeField") << QByteArray("IsTimeField") << QVariant(false);
    QTest::newRow("DisplayName") << QByteArray("DisplayName") << QVariant(QString());
    QTest::newRow("IsVisible") << QByteArray("IsVisible") << QVariant(true);
    QTest::newRow("FieldName") << QByteArray("FieldName") << QVariant(QString());
    QTest::newRow("EditMask") << QByteArray("EditMask") << QVariant(QString());
    QTest::newRow("MaxVal") << QByteArray("MaxVal") << QVariant(0);
    QTest::newRow("MinVal") << QByteArray("MinVal") << QVariant(0);
    QTest::newRow("IsLocked") << QByteArray("IsLocked") << QVariant(false);
    QTest::newRow("Items") << QByteArray("Items") << QVariant(QStringList());
}

// add() appends an item and returns it; Items(index) gives nullptr past the end; a new item with
// an empty Name is captioned by its class name.
void TestSettings::newFieldDefinition()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    TqvDesignerSettings settings;
    TqvFieldControl *item = settings.FieldDefinitions()->add();
    QCOMPARE(settings.FieldDefinitions()->count(), 1);
    QCOMPARE(settings.FieldDefinitions()->Items(0), item);
    QCOMPARE(settings.FieldDefinitions()->Items(1), nullptr);
    QCOMPARE(item->property(property.constData()), value);
    QCOMPARE(settings.FieldDefinitions()->itemCaption(0), u"TqvFieldControl"_qs);
}

// setItems keeps its own list, so appending "C" to the caller's list afterwards leaves the item
// with A and B; once Name is set, the caption follows it.
void TestSettings::fieldDefinitionItemsAreCopied()
{
    TqvDesignerSettings settings;
    QStringList choices{u"A"_qs, u"B"_qs};
    TqvFieldControl *item = settings.FieldDefinitions()->add();
    item->setItems(choices);
    item->setName(u"Sex"_qs);
    choices.append(u"C"_qs);
    QCOMPARE(item->Items(), QStringList({u"A"_qs, u"B"_qs}));
    QCOMPARE(settings.FieldDefinitions()->itemCaption(0), u"Sex"_qs);

    // assigning a collection copies its items; the source keeps its own
    TqvDesignerSettings other;
    // Through the property system, the target gets copies of the items: a different pointer with
    // the same content, which outlives clear() on the source.
    other.setProperty("FieldDefinitions", QVariant::fromValue(settings.FieldDefinitions()));
    QCOMPARE(other.FieldDefinitions()->count(), 1);
    QVERIFY(other.FieldDefinitions()->Items(0) != item);
    QCOMPARE(other.FieldDefinitions()->Items(0)->Items(), item->Items());
    settings.FieldDefinitions()->clear();
    QCOMPARE(other.FieldDefinitions()->Items(0)->Name(), u"Sex"_qs);
}

// current() never returns null: with nothing set it gives a fallback object holding the defaults;
// setCurrent() redirects it, and once the object set is destroyed current() goes back to that same
// fallback instance.
void TestSettings::currentIsNeverNull()
{
    TqvDesignerSettings *fallback = TqvDesignerSettings::current();
    QVERIFY(fallback);
    QCOMPARE(fallback->CurrentCheckField(), u"DateLastUpdated"_qs);
    {
        TqvDesignerSettings mine;
        TqvDesignerSettings::setCurrent(&mine);
        QCOMPARE(TqvDesignerSettings::current(), &mine);
    }
    QCOMPARE(TqvDesignerSettings::current(), fallback);
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
