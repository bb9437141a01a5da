// Collection properties of non-visual components: kept by the component
// changes store, refused when damaged, and edited while designing.
#include "collectioncomponents.h"
#include "collectioneditor.h"
#include "componentchangesstore.h"
#include "componentregistry.h"
#include "designcore.h"
#include "designstream.h"
#include "designtools.h"
#include "formdesigner.h"
#include "messageservice.h"
#include "registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerPropertySheetExtension>
#include <QExtensionManager>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QUndoStack>

#include <functional>
#include <memory>

using Fill = std::function<void(TTestGridSettings &)>;
Q_DECLARE_METATYPE(Fill)
using Damage = std::function<QByteArray(const QByteArray &stream, const QString &ui)>;
Q_DECLARE_METATYPE(Damage)

class TestDesignCollection : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void roundTrip_data();
    void roundTrip();
    void loadAppliesOverMemory();
    void refused_data();
    void refused();
    void editedWhileDesigning();
    void droppedComponentTakesItems();
    void editorOpenedFromInspector_data();
    void editorOpenedFromInspector();
    void editRefused_data();
    void editRefused();
    void collectionEditor();

private:
    std::unique_ptr<MessageRecorder> m_messages;
};

namespace {
const QString Value = QStringLiteral("GridSettings");

TTestColumn *column(TTestGridSettings &s, int i)
{
    return static_cast<TTestColumn *>(s.columns()->itemAt(i));
}

QByteArray stored()
{
    const auto v = Registry::instance().value(Hive::CurrentUser, FormDesigner::baseKey(), Value);
    return v ? v->binary : QByteArray();
}

void store(const QByteArray &bytes)
{
    QVERIFY(Registry::instance().setBinary(Hive::CurrentUser, FormDesigner::baseKey(), Value, bytes));
}

// Everything a test compares of the component.
QString state(TTestGridSettings &s)
{
    return s.property("Title").toString() + QLatin1Char('|') + QString::number(s.property("Limit").toInt())
           + QLatin1Char('|') + QString::number(s.property("Mode").toInt())
           + QLatin1Char('|') + s.columns()->toText();
}

QByteArray withUi(const QByteArray &stream, const QString &from, const QString &to)
{
    DesignData data;
    QString error;
    if (!DesignStream::read(stream, &data, &error))
        return {};
    // the form text may hold quotes as they are or as XML references
    const auto quoted = [](QString t) { return t.replace(QLatin1Char('"'), QLatin1String("&quot;")); };
    data.ui.replace(from, to).replace(quoted(from), quoted(to));
    return DesignStream::write(data);
}

struct Designed
{
    std::unique_ptr<QWidget> window;
    TTestGridSettings *settings = nullptr;
    FormDesigner *designer = nullptr;
    QWidget *icon = nullptr;
};

Designed design()
{
    Designed d;
    d.window = std::make_unique<QWidget>();
    d.window->setObjectName(QStringLiteral("frmGrid"));
    d.window->resize(300, 200);
    d.settings = new TTestGridSettings(d.window.get());
    d.settings->setObjectName(QStringLiteral("Settings1"));
    d.designer = new FormDesigner(d.window.get());
    d.designer->setStoreChanges(false);
    d.window->show();
    if (!d.designer->setActive(true))
        return d;
    for (QWidget *w : d.designer->formWindow()->mainContainer()->findChildren<QWidget *>(QStringLiteral("Settings1")))
        if (d.designer->formWindow()->isManaged(w))
            d.icon = w;
    return d;
}

QString twoColumns()
{
    TTestColumns columns;
    auto *a = columns.addItem();
    a->setProperty("Name", QStringLiteral("Sex"));
    a->setProperty("Choices", QStringList{QStringLiteral("M"), QStringLiteral("F")});
    auto *b = columns.addItem();
    b->setProperty("Width", 40);
    b->setProperty("Visible", false);
    return columns.toText();
}
} // namespace

void TestDesignCollection::initTestCase()
{
    QVERIFY(ComponentRegistry::instance().registerComponent<TTestGridSettings>(QStringLiteral("Test"),
                                                                               ComponentRegistry::Kind::NonVisual));
}

void TestDesignCollection::init()
{
    m_messages = std::make_unique<MessageRecorder>();
    Registry::instance().deleteKey(Hive::CurrentUser, FormDesigner::baseKey());
}

void TestDesignCollection::roundTrip_data()
{
    QTest::addColumn<Fill>("fill");
    QTest::addColumn<QStringList>("storedNames"); // property names the stored text holds
    QTest::addColumn<QStringList>("notStored");
    QTest::newRow("new component") << Fill([](TTestGridSettings &) {}) << QStringList()
                                   << QStringList{u"Title"_qs, u"Limit"_qs, u"Columns"_qs, u"Mode"_qs};
    QTest::newRow("one plain value") << Fill([](TTestGridSettings &s) { s.setProperty("Limit", 0); })
                                     << QStringList{u"Limit"_qs} << QStringList{u"Title"_qs, u"Columns"_qs};
    QTest::newRow("enumeration") << Fill([](TTestGridSettings &s) { s.setProperty("Mode", 2); })
                                 << QStringList{u"Mode"_qs} << QStringList{u"Limit"_qs, u"Columns"_qs};
    QTest::newRow("one new item") << Fill([](TTestGridSettings &s) { s.columns()->addItem(); })
                                  << QStringList{u"Columns"_qs, u"Choices"_qs, u"Visible"_qs}
                                  << QStringList{u"Title"_qs};
    QTest::newRow("items with choices") << Fill([](TTestGridSettings &s) {
        auto *a = s.columns()->addItem();
        a->setProperty("Name", QStringLiteral("Stat\u00fcs \"quoted\""));
        a->setProperty("Choices", QStringList{QStringLiteral("Open"), QString(), QStringLiteral("a,b\nc")});
        auto *b = s.columns()->addItem();
        b->setProperty("Alignment", int(TTestColumn::alRight));
        b->setProperty("Width", -7);
        b->setProperty("Visible", false);
        s.setProperty("Title", QStringLiteral("<Grid & co>"));
    }) << QStringList{u"Columns"_qs, u"Title"_qs} << QStringList{u"Limit"_qs};
}

void TestDesignCollection::roundTrip()
{
    QFETCH(Fill, fill);
    QFETCH(QStringList, storedNames);
    QFETCH(QStringList, notStored);
    TTestGridSettings source;
    fill(source);
    QString error;
    QVERIFY2(ComponentChangesStore(&source, Value).save(&error), qPrintable(error));
    DesignData data;
    QVERIFY2(DesignStream::read(stored(), &data, &error), qPrintable(error));
    for (const QString &name : storedNames)
        QVERIFY2(data.ui.contains(name), qPrintable(name));
    for (const QString &name : notStored)
        QVERIFY2(!data.ui.contains(QLatin1Char('"') + name + QLatin1Char('"')), qPrintable(name));

    TTestGridSettings back;
    QVERIFY2(ComponentChangesStore(&back, Value).load(&error), qPrintable(error));
    QCOMPARE(state(back), state(source));
    for (int i = 0; i < source.columns()->count(); ++i)
        QCOMPARE(column(back, i)->parent(), back.columns());
}

void TestDesignCollection::loadAppliesOverMemory()
{
    // what the store does not hold keeps its value in memory; stored items replace the items
    TTestGridSettings source;
    source.columns()->addItem()->setProperty("Name", QStringLiteral("stored"));
    QString error;
    QVERIFY(ComponentChangesStore(&source, Value).save(&error));
    TTestGridSettings target;
    target.setProperty("Title", QStringLiteral("in memory"));
    target.columns()->addItem();
    target.columns()->addItem();
    QVERIFY2(ComponentChangesStore(&target, Value).load(&error), qPrintable(error));
    QCOMPARE(target.property("Title").toString(), QStringLiteral("in memory"));
    QCOMPARE(target.columns()->count(), 1);
    QCOMPARE(target.columns()->itemCaption(0), QStringLiteral("stored"));
}

void TestDesignCollection::refused_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("message");
    const auto ui = [](const char *from, const char *to) {
        return Damage([from, to](const QByteArray &s, const QString &) {
            return withUi(s, QString::fromUtf8(from), QString::fromUtf8(to));
        });
    };
    QTest::newRow("truncated") << Damage([](const QByteArray &s, const QString &) { return s.left(s.size() - 5); })
                               << "incomplete";
    QTest::newRow("bit flipped") << Damage([](const QByteArray &s, const QString &) {
        QByteArray b = s;
        b[b.size() - 20] = char(b[b.size() - 20] ^ 0x08);
        return b;
    }) << "checksum";
    QTest::newRow("items not readable") << ui("[{", "[{{") << "damaged";
    QTest::newRow("item no object") << ui("[{", "[7,{") << "item 0";
    QTest::newRow("unknown item property") << ui("\"Width\"", "\"Height\"") << "Height";
    QTest::newRow("number as text") << ui("\"Width\":40", "\"Width\":\"40\"") << "Width";
    QTest::newRow("fraction") << ui("\"Width\":40", "\"Width\":4.5") << "Width";
    QTest::newRow("choice no text") << ui("[\"M\"", "[3") << "Choices";
    QTest::newRow("enumeration out of range") << ui("\"Alignment\":0", "\"Alignment\":9") << "Alignment";
    QTest::newRow("unknown component property") << ui("name=\"Limit\"", "name=\"Limits\"") << "Limits";
    QTest::newRow("text for a number") << ui("<number>3</number>", "<string>three</string>") << "Limit";
    QTest::newRow("other class") << ui("TTestGridSettings", "TTestQuery") << "TTestGridSettings";
}

void TestDesignCollection::refused()
{
    QFETCH(Damage, damage);
    QFETCH(QString, message);
    TTestGridSettings source;
    source.setProperty("Limit", 3);
    QString error;
    QVERIFY(source.columns()->fromText(twoColumns(), &error));
    QVERIFY(ComponentChangesStore(&source, Value).save(&error));
    DesignData data;
    QVERIFY(DesignStream::read(stored(), &data, &error));
    const QByteArray damaged = damage(stored(), data.ui);
    QVERIFY(!damaged.isEmpty());
    QVERIFY(damaged != stored());
    store(damaged);

    TTestGridSettings target;
    target.setProperty("Title", QStringLiteral("mine"));
    target.columns()->addItem()->setProperty("Name", QStringLiteral("kept"));
    const QString before = state(target);
    QVERIFY(!ComponentChangesStore(&target, Value).load(&error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(state(target), before);
}

void TestDesignCollection::editedWhileDesigning()
{
    Designed d = design();
    QVERIFY(d.icon);
    QCOMPARE(d.designer->collectionProperties(d.icon), QStringList{u"Columns"_qs});
    QCOMPARE(d.designer->collectionCount(d.icon, u"Columns"_qs), 0);

    // the inspector offers the collection by a button, not as raw text
    d.designer->formWindow()->clearSelection(false);
    d.designer->formWindow()->selectWidget(d.icon, true);
    QWidget *buttons = DesignTools::instance()->collectionButtons();
    QTRY_VERIFY(buttons->findChild<QPushButton *>(u"Columns"_qs));
    QCOMPARE(buttons->findChild<QPushButton *>(u"Columns"_qs)->text(), u"Columns (0 items) ..."_qs);

    QUndoStack *history = d.designer->formWindow()->commandHistory();
    QVERIFY(d.designer->setCollectionText(d.icon, u"Columns"_qs, twoColumns()));
    QCOMPARE(d.designer->collectionCount(d.icon, u"Columns"_qs), 2);
    auto *sheet = qt_extension<QDesignerPropertySheetExtension *>(
        DesignCore::instance()->core()->extensionManager(), d.icon);
    QVERIFY(sheet->indexOf(u"Columns"_qs) >= 0);
    QVERIFY(!sheet->isVisible(sheet->indexOf(u"Columns"_qs)));
    // the inspector lists the component's own values, not its icon's
    QVERIFY(sheet->isVisible(sheet->indexOf(u"Title"_qs)));
    QVERIFY(sheet->isVisible(sheet->indexOf(u"geometry"_qs)));
    QVERIFY(!sheet->isVisible(sheet->indexOf(u"enabled"_qs)));
    QVERIFY(!sheet->isVisible(sheet->indexOf(u"componentClass"_qs)));

    // one step of the undo history
    history->undo();
    QCOMPARE(d.designer->collectionCount(d.icon, u"Columns"_qs), 0);
    history->redo();
    QCOMPARE(d.designer->collectionCount(d.icon, u"Columns"_qs), 2);

    // damaged text is refused before it reaches the form
    QVERIFY(!d.designer->setCollectionText(d.icon, u"Columns"_qs, u"[{"_qs));
    QCOMPARE(d.designer->collectionCount(d.icon, u"Columns"_qs), 2);

    // ending the design gives the component its items
    QVERIFY(d.designer->setActive(false));
    QCOMPARE(d.settings->columns()->count(), 2);
    QCOMPARE(column(*d.settings, 0)->property("Choices").toStringList(), (QStringList{u"M"_qs, u"F"_qs}));
    QCOMPARE(column(*d.settings, 1)->property("Width").toInt(), 40);

    // designing again shows them, and clearing them empties the component
    QVERIFY(d.designer->setActive(true));
    QWidget *icon = nullptr;
    for (QWidget *w : d.designer->formWindow()->mainContainer()->findChildren<QWidget *>(u"Settings1"_qs))
        icon = w;
    QVERIFY(icon);
    QCOMPARE(d.designer->collectionCount(icon, u"Columns"_qs), 2);
    QVERIFY(d.designer->setCollectionText(icon, u"Columns"_qs, QString()));
    QVERIFY(d.designer->setActive(false));
    QCOMPARE(d.settings->columns()->count(), 0);
}

void TestDesignCollection::droppedComponentTakesItems()
{
    // a component new from the palette has no items yet: they are added to it
    Designed d = design();
    QVERIFY(d.designer->dropComponent(u"TTestGridSettings"_qs, QPoint(100, 60)));
    QWidget *dropped = nullptr;
    for (QWidget *w : d.designer->formWindow()->mainContainer()->findChildren<QWidget *>())
        if (d.designer->formWindow()->isManaged(w) && w != d.icon && w != d.designer->formWindow()->mainContainer())
            dropped = w;
    QVERIFY(dropped);
    QCOMPARE(d.designer->collectionProperties(dropped), QStringList{u"Columns"_qs});
    QVERIFY(d.designer->setCollectionText(dropped, u"Columns"_qs, twoColumns()));
    const QString name = dropped->objectName();
    QVERIFY(d.designer->setActive(false));
    auto *created = d.window->findChild<TTestGridSettings *>(name);
    QVERIFY(created);
    QCOMPARE(created->columns()->count(), 2);
    QCOMPARE(d.settings->columns()->count(), 0);
}

void TestDesignCollection::editorOpenedFromInspector_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void TestDesignCollection::editorOpenedFromInspector()
{
    QFETCH(bool, accept);
    Designed d = design();
    QVERIFY(d.icon);
    d.designer->formWindow()->clearSelection(false);
    d.designer->formWindow()->selectWidget(d.icon, true);
    QPushButton *button = nullptr;
    QTRY_VERIFY((button = DesignTools::instance()->collectionButtons()->findChild<QPushButton *>(u"Columns"_qs)));
    QString title;
    QTimer::singleShot(0, this, [&] {
        auto *editor = qobject_cast<CollectionEditor *>(QApplication::activeModalWidget());
        if (!editor)
            return;
        title = editor->windowTitle();
        QTest::mouseClick(editor->findChild<QPushButton *>(u"btnAdd"_qs), Qt::LeftButton);
        QTest::keyClicks(editor->editor(u"Name"_qs), u"Age"_qs);
        accept ? editor->accept() : editor->reject();
    });
    button->click();
    QCOMPARE(title, u"Editing Settings1.Columns"_qs);
    QCOMPARE(d.designer->collectionCount(d.icon, u"Columns"_qs), accept ? 1 : 0);
    button = DesignTools::instance()->collectionButtons()->findChild<QPushButton *>(u"Columns"_qs);
    QVERIFY(button);
    QCOMPARE(button->text(), accept ? u"Columns (1 item) ..."_qs : u"Columns (0 items) ..."_qs);
    QVERIFY(d.designer->setActive(false));
    QCOMPARE(d.settings->columns()->count(), accept ? 1 : 0);
    if (accept)
        QCOMPARE(d.settings->columns()->itemCaption(0), u"Age"_qs);
}

void TestDesignCollection::editRefused_data()
{
    QTest::addColumn<bool>("vetoed");
    QTest::addColumn<bool>("editLimit");
    QTest::newRow("edit-property event") << true << true;
    QTest::newRow("limit list") << false << false;
}

void TestDesignCollection::editRefused()
{
    QFETCH(bool, vetoed);
    QFETCH(bool, editLimit);
    Designed d = design();
    QVERIFY(d.icon);
    QStringList asked;
    connect(d.designer, &FormDesigner::editProperty, this,
            [&](QObject *instance, const QString &name, bool *allow) {
                asked << instance->objectName() + QLatin1Char('.') + name;
                if (vetoed && name == QLatin1String("Columns"))
                    *allow = false;
            });
    if (!editLimit)
        d.designer->setLimits(u"Settings1"_qs, AllDesignLimits & ~DesignLimits(DesignLimit::Edit));
    QVERIFY(!d.designer->setCollectionText(d.icon, u"Columns"_qs, twoColumns()));
    QCOMPARE(d.designer->collectionCount(d.icon, u"Columns"_qs), 0);
    if (vetoed)
        QVERIFY(asked.contains(u"Settings1.Columns"_qs)); // the live component is asked about
    QVERIFY(d.designer->setActive(false));
    QCOMPARE(d.settings->columns()->count(), 0);
}

void TestDesignCollection::collectionEditor()
{
    TTestColumns columns;
    columns.addItem()->setProperty("Name", u"first"_qs);
    CollectionEditor editor(&columns, u"Editing Settings1.Columns"_qs);
    editor.show();
    QCOMPARE(editor.windowTitle(), u"Editing Settings1.Columns"_qs);
    QCOMPARE(editor.itemList()->item(0)->text(), u"0 - first"_qs);

    QTest::mouseClick(editor.findChild<QPushButton *>(u"btnAdd"_qs), Qt::LeftButton);
    QCOMPARE(columns.count(), 2);
    QCOMPARE(editor.itemList()->currentRow(), 1);
    QCOMPARE(editor.itemList()->item(1)->text(), u"1 - TTestColumn"_qs);
    // a new item starts with its class's values
    QCOMPARE(qobject_cast<QCheckBox *>(editor.editor(u"Visible"_qs))->isChecked(), true);
    QCOMPARE(qobject_cast<QSpinBox *>(editor.editor(u"Width"_qs))->value(), 0);

    QTest::keyClicks(editor.editor(u"Name"_qs), u"second"_qs);
    QCOMPARE(editor.itemList()->item(1)->text(), u"1 - second"_qs);
    qobject_cast<QPlainTextEdit *>(editor.editor(u"Choices"_qs))->setPlainText(u"Yes\nNo"_qs);
    qobject_cast<QSpinBox *>(editor.editor(u"Width"_qs))->setValue(12);
    QTest::mouseClick(editor.findChild<QPushButton *>(u"btnUp"_qs), Qt::LeftButton);
    QCOMPARE(columns.itemCaption(0), u"second"_qs);
    QCOMPARE(columns.itemAt(0)->property("Choices").toStringList(), (QStringList{u"Yes"_qs, u"No"_qs}));
    QCOMPARE(columns.itemAt(0)->property("Width").toInt(), 12);
    QCOMPARE(editor.itemList()->item(0)->text(), u"0 - second"_qs);

    editor.itemList()->setCurrentRow(1);
    QTest::mouseClick(editor.findChild<QPushButton *>(u"btnDelete"_qs), Qt::LeftButton);
    QCOMPARE(columns.count(), 1);
    QCOMPARE(columns.itemCaption(0), u"second"_qs);
    QVERIFY(!editor.findChild<QPushButton *>(u"btnDown"_qs)->isEnabled());
}

QTEST_MAIN(TestDesignCollection)
#include "tst_designcollection.moc"
